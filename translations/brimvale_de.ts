<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About Brimvale</source>
        <translation>Über Brimvale</translation>
    </message>
    <message>
        <source>Brimvale Version %1</source>
        <translation>Brimvale Version %1</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>For technical support, send e-mail to:</source>
        <translation>Technische Unterstützung per E-Mail an:</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>This e-mail address has been copied to the Clipboard.</source>
        <translation>Diese E-Mail-Adresse wurde in die Zwischenablage kopiert.</translation>
    </message>
</context>
<context>
    <name>AgeView</name>
    <message>
        <source>File age</source>
        <translation>Dateialter</translation>
    </message>
    <message>
        <source>Double-click a year or a month (or press Enter) to list its largest files</source>
        <translation>Doppelklicken Sie auf ein Jahr oder einen Monat (oder drücken Sie die Eingabetaste), um seine größten Dateien aufzulisten</translation>
    </message>
    <message>
        <source>changed in %1</source>
        <translation>in %1 geändert</translation>
    </message>
    <message>
        <source>By year</source>
        <translation>Nach Jahr</translation>
    </message>
    <message>
        <source>(no time known)</source>
        <translation>(keine Zeit bekannt)</translation>
    </message>
    <message>
        <source>The last twelve months</source>
        <translation>Die letzten zwölf Monate</translation>
    </message>
</context>
<context>
    <name>BreakdownModel</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Disk Use</source>
        <translation>Belegt</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Slack</source>
        <translation>Verschnitt</translation>
    </message>
    <message>
        <source>Slack %</source>
        <translation>Verschnitt %</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Share of Parent</source>
        <translation>Anteil am Elternordner</translation>
    </message>
    <message>
        <source>Allocated</source>
        <translation>Zugewiesen</translation>
    </message>
    <message>
        <source>new %1</source>
        <translation>neu %1</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Änderung</translation>
    </message>
    <message>
        <source>%1 (could not be examined)</source>
        <translation>%1 (konnte nicht untersucht werden)</translation>
    </message>
    <message>
        <source>%1 (could not be read)</source>
        <translation>%1 (konnte nicht gelesen werden)</translation>
    </message>
    <message>
        <source>Could not be examined: it counts 0 bytes.</source>
        <translation>Konnte nicht untersucht werden: zählt 0 Bytes.</translation>
    </message>
    <message>
        <source>Could not be read: what it holds is not counted.</source>
        <translation>Konnte nicht gelesen werden: Sein Inhalt ist nicht mitgezählt.</translation>
    </message>
    <message>
        <source>A folder inside could not be read: it holds at least this much.</source>
        <translation>Ein Ordner darin konnte nicht gelesen werden: Dieser enthält mindestens so viel.</translation>
    </message>
    <message>
        <source>Frees</source>
        <translation>Gibt frei</translation>
    </message>
    <message>
        <source>It has %1 names (hard links): deleting this one frees nothing.</source>
        <translation>Sie hat %1 Namen (harte Links): Diesen zu löschen gibt nichts frei.</translation>
    </message>
    <message>
        <source>Deleting it frees %1; %2 more is shared by hard links with files elsewhere.</source>
        <translation>Löschen gibt %1 frei; weitere %2 teilt er über harte Links mit Dateien anderswo.</translation>
    </message>
    <message>
        <source>Last Changed</source>
        <translation>Zuletzt geändert</translation>
    </message>
</context>
<context>
    <name>BreakdownSession</name>
    <message>
        <source>Measuring again: %1 files in %2 folders, %3 so far</source>
        <translation>Erneute Messung: bisher %1 Dateien in %2 Ordnern, %3</translation>
    </message>
    <message>
        <source>Measuring %1 again...</source>
        <translation>%1 wird erneut gemessen...</translation>
    </message>
    <message>
        <source>Moving to the trash: %1 items so far</source>
        <translation>In den Papierkorb: bisher %1 Elemente</translation>
    </message>
    <message>
        <source>Deleting: %1 items removed so far</source>
        <translation>Löschen: bisher %1 Elemente entfernt</translation>
    </message>
    <message>
        <source>Moving to the trash...</source>
        <translation>In den Papierkorb...</translation>
    </message>
    <message>
        <source>Deleting...</source>
        <translation>Löschen...</translation>
    </message>
    <message>
        <source>%1: not touched, %2</source>
        <translation>%1: nicht angetastet, %2</translation>
    </message>
    <message>
        <source>%1: deleted in part, %2 entries of it removed before Stop</source>
        <translation>%1: teilweise gelöscht, %2 Einträge davon vor dem Anhalten entfernt</translation>
    </message>
    <message>
        <source>%1: stopped before it was reached</source>
        <translation>%1: angehalten, bevor es an der Reihe war</translation>
    </message>
    <message>
        <source>%1: not removed</source>
        <translation>%1: nicht entfernt</translation>
    </message>
    <message>
        <source>1 item</source>
        <translation>1 Element</translation>
    </message>
    <message>
        <source>%1 items</source>
        <translation>%1 Elemente</translation>
    </message>
    <message>
        <source>Moved to the trash: %1, %2. The space is freed when the trash is emptied.</source>
        <translation>In den Papierkorb verschoben: %1, %2. Der Platz wird frei, wenn der Papierkorb geleert wird.</translation>
    </message>
    <message>
        <source>Deleted: %1, %2 freed.</source>
        <translation>Gelöscht: %1, %2 frei geworden.</translation>
    </message>
    <message>
        <source>Not everything was moved to the trash:</source>
        <translation>Nicht alles wurde in den Papierkorb verschoben:</translation>
    </message>
    <message>
        <source>Not everything was deleted:</source>
        <translation>Nicht alles wurde gelöscht:</translation>
    </message>
    <message>
        <source>Cannot measure %1 again:</source>
        <translation>%1 lässt sich nicht erneut messen:</translation>
    </message>
    <message>
        <source>Measuring: %1 files in %2 folders, %3 so far</source>
        <translation>Messung: bisher %1 Dateien in %2 Ordnern, %3</translation>
    </message>
    <message>
        <source>Cannot measure %1: %2</source>
        <translation>%1 kann nicht gemessen werden: %2</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>zu wenig Speicher</translation>
    </message>
    <message>
        <source>Measuring...</source>
        <translation>Messung...</translation>
    </message>
    <message>
        <source>Cannot open the scan %1: %2</source>
        <translation>Der Scan %1 lässt sich nicht öffnen: %2</translation>
    </message>
    <message>
        <source>Reading the scan %1...</source>
        <translation>Der Scan %1 wird gelesen...</translation>
    </message>
    <message>
        <source>That trash, %1, is in memory (tmpfs): the desktop&apos;s trash does not show it, and it is gone at the next start.</source>
        <translation>Dieser Papierkorb, %1, liegt im Arbeitsspeicher (tmpfs): Der Papierkorb der Arbeitsumgebung zeigt ihn nicht, und beim nächsten Start ist er fort.</translation>
    </message>
</context>
<context>
    <name>BreakdownTexts</name>
    <message>
        <source>%1 allocated on the disk for %2 in %3 files and %4 folders.</source>
        <translation>%1 auf dem Datenträger zugewiesen für %2 in %3 Dateien und %4 Ordnern.</translation>
    </message>
    <message>
        <source>%1 in %2 files and %3 folders.</source>
        <translation>%1 in %2 Dateien und %3 Ordnern.</translation>
    </message>
    <message>
        <source>%1 of disk use at %2 clusters for %3 in %4 files and %5 folders: %6 of slack (%7%).</source>
        <translation>%1 belegt bei Clustern zu %2 für %3 in %4 Dateien und %5 Ordnern: %6 Verschnitt (%7 %).</translation>
    </message>
    <message>
        <source>A scan of %1 made by %2 at %3, from %4.</source>
        <translation>Ein Scan von %1, erstellt von %2 um %3, aus %4.</translation>
    </message>
    <message>
        <source>an unknown program</source>
        <translation>einem unbekannten Programm</translation>
    </message>
    <message>
        <source>an unknown time</source>
        <translation>unbekannter Zeit</translation>
    </message>
    <message>
        <source>This scan does not say which folders it saw (it names no inodes): its files are not opened, moved or deleted from here.</source>
        <translation>Dieser Scan sagt nicht, welche Ordner er gesehen hat (er nennt keine Inodes): Seine Dateien werden von hier aus weder geöffnet noch verschoben oder gelöscht.</translation>
    </message>
    <message>
        <source>This scan&apos;s folder is not on this machine as it was scanned: its files are not opened, moved or deleted from here.</source>
        <translation>Der Ordner dieses Scans ist nicht so auf diesem Rechner, wie er gescannt wurde: Seine Dateien werden von hier aus weder geöffnet noch verschoben oder gelöscht.</translation>
    </message>
    <message>
        <source>Since %1: %2 (%3 then, %4 now); %5 items changed.</source>
        <translation>Seit %1: %2 (damals %3, jetzt %4); %5 Elemente geändert.</translation>
    </message>
    <message>
        <source>last time</source>
        <translation>dem letzten Mal</translation>
    </message>
    <message>
        <source>1 folder could not be read</source>
        <translation>1 Ordner konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>%1 folders could not be read</source>
        <translation>%1 Ordner konnten nicht gelesen werden</translation>
    </message>
    <message>
        <source>1 file could not be examined</source>
        <translation>1 Datei konnte nicht untersucht werden</translation>
    </message>
    <message>
        <source>%1 files could not be examined</source>
        <translation>%1 Dateien konnten nicht untersucht werden</translation>
    </message>
    <message>
        <source>%1: the figures are at least these.</source>
        <translation>%1: Die Zahlen sind Mindestwerte.</translation>
    </message>
    <message>
        <source>Deleting it all would free %1 (%2 allocated) in %3 files and %4 folders.</source>
        <translation>Alles zu löschen gäbe %1 frei (%2 zugewiesen) in %3 Dateien und %4 Ordnern.</translation>
    </message>
</context>
<context>
    <name>BreakdownWindow</name>
    <message>
        <source>Folder Breakdown - %1</source>
        <translation>Aufschlüsselung - %1</translation>
    </message>
    <message>
        <source>&amp;Map</source>
        <translation>&amp;Karte</translation>
    </message>
    <message>
        <source>T&amp;ypes</source>
        <translation>T&amp;ypen</translation>
    </message>
    <message>
        <source>Measuring %1...</source>
        <translation>%1 wird gemessen...</translation>
    </message>
    <message>
        <source>Stopped: nothing was measured.</source>
        <translation>Angehalten: nichts wurde gemessen.</translation>
    </message>
    <message>
        <source>Measure A&amp;gain</source>
        <translation>&amp;Erneut messen</translation>
    </message>
    <message>
        <source>... and %1 more</source>
        <translation>... und %1 weitere</translation>
    </message>
    <message>
        <source>Stopped: the scan was not read.</source>
        <translation>Angehalten: Der Scan wurde nicht gelesen.</translation>
    </message>
    <message>
        <source>Folder Breakdown - %1 (scan)</source>
        <translation>Aufschlüsselung - %1 (Scan)</translation>
    </message>
    <message>
        <source>C&amp;hanges</source>
        <translation>Än&amp;derungen</translation>
    </message>
    <message>
        <source>Largest &amp;Files</source>
        <translation>Größte &amp;Dateien</translation>
    </message>
    <message>
        <source>File &amp;Age</source>
        <translation>Datei&amp;alter</translation>
    </message>
    <message>
        <source>O&amp;wners</source>
        <translation>Besit&amp;zer</translation>
    </message>
</context>
<context>
    <name>ChangesView</name>
    <message>
        <source>Changes since last time</source>
        <translation>Änderungen seit dem letzten Mal</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Änderung</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Vorher</translation>
    </message>
    <message>
        <source>After</source>
        <translation>Nachher</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Zustand</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Pfad</translation>
    </message>
    <message>
        <source>new</source>
        <translation>neu</translation>
    </message>
    <message>
        <source>gone</source>
        <translation>weg</translation>
    </message>
</context>
<context>
    <name>DriveTable</name>
    <message>
        <source>Drive</source>
        <translation>Laufwerk</translation>
    </message>
    <message>
        <source>Cluster Size</source>
        <translation>Clustergröße</translation>
    </message>
    <message>
        <source>Used Space</source>
        <translation>Belegt</translation>
    </message>
    <message>
        <source>Free Space</source>
        <translation>Frei</translation>
    </message>
    <message>
        <source>Total Space</source>
        <translation>Gesamt</translation>
    </message>
    <message>
        <source>Totals</source>
        <translation>Summen</translation>
    </message>
</context>
<context>
    <name>FigureChoices</name>
    <message>
        <source>Size by</source>
        <translation>Größe nach</translation>
    </message>
    <message>
        <source>Si&amp;ze by:</source>
        <translation>Größe &amp;nach:</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Colour by</source>
        <translation>Farbe nach</translation>
    </message>
    <message>
        <source>Colou&amp;r by:</source>
        <translation>Far&amp;be nach:</translation>
    </message>
    <message>
        <source>Growth</source>
        <translation>Wachstum</translation>
    </message>
    <message>
        <source>Disk Use: what the files take at the cluster size, cluster by cluster.
Allocated: the blocks they hold on this disk now, each name counted, as du -l counts them.
Size: their apparent size.
Frees: what deleting them would give back: each file&apos;s blocks once, and nothing for a file that keeps a name elsewhere.</source>
        <translation>Belegt: was die Dateien bei der Clustergröße belegen, Cluster für Cluster.
Zugewiesen: die Blöcke, die sie jetzt auf diesem Datenträger halten, jeder Name gezählt, wie du -l sie zählt.
Größe: ihre scheinbare Größe.
Gibt frei: was ihr Löschen zurückgäbe: die Blöcke jeder Datei einmal, und nichts für eine Datei, die anderswo einen Namen behält.</translation>
    </message>
    <message>
        <source>Age</source>
        <translation>Alter</translation>
    </message>
</context>
<context>
    <name>FolderTreeView</name>
    <message>
        <source>Folders and files</source>
        <translation>Ordner und Dateien</translation>
    </message>
    <message>
        <source>&amp;Sort By</source>
        <translation>&amp;Sortieren nach</translation>
    </message>
    <message>
        <source>&amp;Ascending</source>
        <translation>&amp;Aufsteigend</translation>
    </message>
    <message>
        <source>&amp;Descending</source>
        <translation>Ab&amp;steigend</translation>
    </message>
</context>
<context>
    <name>ItemActions</name>
    <message>
        <source>Move to &amp;Trash</source>
        <translation>In den &amp;Papierkorb verschieben</translation>
    </message>
    <message>
        <source>&amp;Delete...</source>
        <translation>&amp;Löschen...</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>Ö&amp;ffnen</translation>
    </message>
    <message>
        <source>Open Containing &amp;Folder</source>
        <translation>Enthaltenden &amp;Ordner öffnen</translation>
    </message>
    <message>
        <source>&amp;Open in File Manager</source>
        <translation>In der Dateiverwaltung &amp;öffnen</translation>
    </message>
    <message>
        <source>Open Ter&amp;minal Here</source>
        <translation>&amp;Terminal hier öffnen</translation>
    </message>
    <message>
        <source>&amp;Copy Path</source>
        <translation>Pfad &amp;kopieren</translation>
    </message>
    <message>
        <source>Measure A&amp;gain</source>
        <translation>&amp;Erneut messen</translation>
    </message>
    <message>
        <source>No application opened %1: none is set up for files of its type.</source>
        <translation>Keine Anwendung hat %1 geöffnet: Für Dateien dieses Typs ist keine eingerichtet.</translation>
    </message>
    <message>
        <source>No file manager opened %1.</source>
        <translation>Keine Dateiverwaltung hat %1 geöffnet.</translation>
    </message>
    <message>
        <source>No terminal could be started in %1: set TERMINAL or install one that provides x-terminal-emulator.</source>
        <translation>In %1 ließ sich kein Terminal starten: Setzen Sie TERMINAL, oder installieren Sie eines, das x-terminal-emulator bereitstellt.</translation>
    </message>
    <message>
        <source>The measured folder itself stays: measure the folder above it to move it.</source>
        <translation>Der gemessene Ordner selbst bleibt: Messen Sie den Ordner darüber, um ihn zu verschieben.</translation>
    </message>
    <message>
        <source>The measured folder itself stays: measure the folder above it to delete it.</source>
        <translation>Der gemessene Ordner selbst bleibt: Messen Sie den Ordner darüber, um ihn zu löschen.</translation>
    </message>
    <message>
        <source>Delete %1 (%2) for good?</source>
        <translation>%1 (%2) endgültig löschen?</translation>
    </message>
    <message>
        <source>Delete these %1 items (%2) for good?</source>
        <translation>Diese %1 Elemente (%2) endgültig löschen?</translation>
    </message>
    <message>
        <source>They do not go to the trash: this cannot be undone.</source>
        <translation>Sie kommen nicht in den Papierkorb: Das lässt sich nicht rückgängig machen.</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>This frees %1 on the disk.</source>
        <translation>Das gibt %1 auf dem Datenträger frei.</translation>
    </message>
</context>
<context>
    <name>LargestFilesPane</name>
    <message>
        <source>Show &amp;All Files</source>
        <translation>&amp;Alle Dateien zeigen</translation>
    </message>
    <message>
        <source>Only %1: the largest of them.</source>
        <translation>Nur %1: die größten davon.</translation>
    </message>
</context>
<context>
    <name>LargestFilesView</name>
    <message>
        <source>Largest files</source>
        <translation>Größte Dateien</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Pfad</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Include &amp;removable disks or drives.</source>
        <translation>&amp;Wechseldatenträger einbeziehen.</translation>
    </message>
    <message>
        <source>Include &amp;network drives.</source>
        <translation>&amp;Netzlaufwerke einbeziehen.</translation>
    </message>
    <message>
        <source>Include &amp;CD/DVD drives.</source>
        <translation>&amp;CD/DVD-Laufwerke einbeziehen.</translation>
    </message>
    <message>
        <source>Include R&amp;AM disks.</source>
        <translation>R&amp;AM-Disks einbeziehen.</translation>
    </message>
    <message>
        <source>&amp;Drive Information:</source>
        <translation>&amp;Laufwerksinformationen:</translation>
    </message>
    <message>
        <source>Size Definition:</source>
        <translation>Größendefinition:</translation>
    </message>
    <message>
        <source>bytes per kilobyte  (Set with Ctrl+D.)</source>
        <translation>Bytes pro Kilobyte  (Einstellen mit Strg+D.)</translation>
    </message>
    <message>
        <source>R&amp;efresh</source>
        <translation>A&amp;ktualisieren</translation>
    </message>
    <message>
        <source>&amp;Measure...</source>
        <translation>&amp;Messen...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <source>&amp;Move</source>
        <translation>&amp;Verschieben</translation>
    </message>
    <message>
        <source>Mi&amp;nimize</source>
        <translation>Mi&amp;nimieren</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>&amp;Set Number Options...	Ctrl+N</source>
        <translation>&amp;Zahlenformat festlegen...	Strg+N</translation>
    </message>
    <message>
        <source>Set Size &amp;Definition...	Ctrl+D</source>
        <translation>&amp;Größendefinition festlegen...	Strg+D</translation>
    </message>
    <message>
        <source>Recall Column &amp;Widths	Ctrl+W</source>
        <translation>&amp;Spaltenbreiten merken	Strg+W</translation>
    </message>
    <message>
        <source>Recall Window &amp;Position	Ctrl+P</source>
        <translation>Fenster&amp;position merken	Strg+P</translation>
    </message>
    <message>
        <source>Show &amp;Tip of the Day...	Ctrl+T</source>
        <translation>&amp;Tipp des Tages anzeigen...	Strg+T</translation>
    </message>
    <message>
        <source>&amp;About Brimvale...	Ctrl+A</source>
        <translation>Ü&amp;ber Brimvale...	Strg+A</translation>
    </message>
</context>
<context>
    <name>MapLegend</name>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Other files</source>
        <translation>Übrige Dateien</translation>
    </message>
    <message>
        <source>Slack: none</source>
        <translation>Verschnitt: keiner</translation>
    </message>
    <message>
        <source>all</source>
        <translation>alles</translation>
    </message>
    <message>
        <source>Folder of mixed types</source>
        <translation>Ordner gemischter Typen</translation>
    </message>
    <message>
        <source>New since last time</source>
        <translation>Neu seit dem letzten Mal</translation>
    </message>
    <message>
        <source>Grew</source>
        <translation>Gewachsen</translation>
    </message>
    <message>
        <source>Unchanged</source>
        <translation>Unverändert</translation>
    </message>
    <message>
        <source>Shrank</source>
        <translation>Geschrumpft</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Heute</translation>
    </message>
    <message>
        <source>A month ago</source>
        <translation>Vor einem Monat</translation>
    </message>
    <message>
        <source>A year ago</source>
        <translation>Vor einem Jahr</translation>
    </message>
    <message>
        <source>Three years</source>
        <translation>Drei Jahre</translation>
    </message>
    <message>
        <source>Ten years or more</source>
        <translation>Zehn Jahre und mehr</translation>
    </message>
    <message>
        <source>Not known</source>
        <translation>Nicht bekannt</translation>
    </message>
</context>
<context>
    <name>MapPane</name>
    <message>
        <source>&amp;Up</source>
        <translation>&amp;Hoch</translation>
    </message>
    <message>
        <source>Cluster &amp;size:</source>
        <translation>&amp;Clustergröße:</translation>
    </message>
    <message>
        <source>Treemap</source>
        <translation>Treemap</translation>
    </message>
    <message>
        <source>The shown folder&apos;s subfolders and files as rectangles sized by the figure chosen, nested; arrow keys move, Enter opens, Backspace goes up</source>
        <translation>Die Unterordner und Dateien des gezeigten Ordners als Rechtecke, so groß wie die gewählte Zahl, verschachtelt; Pfeiltasten bewegen, Eingabe öffnet, Rücktaste geht hoch</translation>
    </message>
    <message>
        <source>Legend of the treemap&apos;s colours</source>
        <translation>Legende der Farben der Kachelkarte</translation>
    </message>
    <message>
        <source>Up to the parent folder</source>
        <translation>Zum übergeordneten Ordner</translation>
    </message>
    <message>
        <source>Show the parent folder in the treemap (Backspace)</source>
        <translation>Den übergeordneten Ordner in der Treemap zeigen (Rücktaste)</translation>
    </message>
    <message>
        <source>Cluster size</source>
        <translation>Clustergröße</translation>
    </message>
</context>
<context>
    <name>MeasureDialog</name>
    <message>
        <source>Measures Folder Disk Use</source>
        <translation>Belegten Speicherplatz eines Ordners messen</translation>
    </message>
    <message>
        <source>Enter the full path of the folder whose disk space you would like to measure accurately relative to the selected reference drive or size.</source>
        <translation>Geben Sie den vollständigen Pfad des Ordners ein, dessen belegten Speicherplatz Sie genau messen möchten, bezogen auf das gewählte Bezugslaufwerk oder die gewählte Größe.</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>&amp;Durchsuchen...</translation>
    </message>
    <message>
        <source>&amp;Include subfolders.</source>
        <translation>&amp;Unterordner einbeziehen.</translation>
    </message>
    <message>
        <source>&amp;Reference Drive or Size:</source>
        <translation>&amp;Bezugslaufwerk oder -größe:</translation>
    </message>
    <message>
        <source>&amp;Measure</source>
        <translation>&amp;Messen</translation>
    </message>
    <message>
        <source>The above folder contains:</source>
        <translation>Der obige Ordner enthält:</translation>
    </message>
    <message>
        <source>&amp;Folders:</source>
        <translation>&amp;Ordner:</translation>
    </message>
    <message>
        <source>Total File &amp;Sizes:</source>
        <translation>Gesamte Datei&amp;größe:</translation>
    </message>
    <message>
        <source>Fi&amp;les:</source>
        <translation>Dat&amp;eien:</translation>
    </message>
    <message>
        <source>Total Disk &amp;Use:</source>
        <translation>Belegter &amp;Speicherplatz:</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Break&amp;down...</source>
        <translation>&amp;Aufschlüsselung...</translation>
    </message>
    <message>
        <source>All Sizes</source>
        <translation>Alle Größen</translation>
    </message>
    <message>
        <source>S&amp;top</source>
        <translation>S&amp;topp</translation>
    </message>
    <message>
        <source>Select a folder to measure.</source>
        <translation>Wählen Sie den Ordner, der gemessen werden soll.</translation>
    </message>
    <message>
        <source>A copy onto %1 (%2) would take %3: %4.</source>
        <translation>Eine Kopie auf %1 (%2) würde %3 belegen: %4.</translation>
    </message>
    <message>
        <source>Please select a root (or main) folder.</source>
        <translation>Bitte wählen Sie einen Stammordner (oder Hauptordner).</translation>
    </message>
    <message>
        <source>The folder %1 cannot be read: %2.</source>
        <translation>Der Ordner %1 kann nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>Could not understand the folder name.</source>
        <translation>Der Ordnername ist unverständlich.</translation>
    </message>
    <message>
        <source>Please select a reference drive or size.</source>
        <translation>Bitte wählen Sie ein Bezugslaufwerk oder eine Größe.</translation>
    </message>
    <message>
        <source>Please insert a disk into %1 and try again.</source>
        <translation>Bitte legen Sie einen Datenträger in %1 ein und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>The cluster size for drive %1 was not determined.  Please select another drive or a size.</source>
        <translation>Die Clustergröße von Laufwerk %1 wurde nicht ermittelt.  Bitte wählen Sie ein anderes Laufwerk oder eine Größe.</translation>
    </message>
    <message>
        <source>Cluster size: %1</source>
        <translation>Clustergröße: %1</translation>
    </message>
    <message>
        <source>The above folder contains at least:</source>
        <translation>Der obige Ordner enthält mindestens:</translation>
    </message>
    <message>
        <source>1 folder could not be read.</source>
        <translation>1 Ordner konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>%1 folders could not be read.</source>
        <translation>%1 Ordner konnten nicht gelesen werden.</translation>
    </message>
    <message>
        <source>1 file could not be examined.</source>
        <translation>1 Datei konnte nicht untersucht werden.</translation>
    </message>
    <message>
        <source>%1 files could not be examined.</source>
        <translation>%1 Dateien konnten nicht untersucht werden.</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>MeasureInput</name>
    <message>
        <source>Measure time: %1 second</source>
        <translation>Messzeit: %1 Sekunde</translation>
    </message>
    <message>
        <source>Measure time: %1 seconds</source>
        <translation>Messzeit: %1 Sekunden</translation>
    </message>
</context>
<context>
    <name>NumberOptionsDialog</name>
    <message>
        <source>Number Options</source>
        <translation>Zahlenformat</translation>
    </message>
    <message>
        <source>Decimal &amp;Places:</source>
        <translation>&amp;Nachkommastellen:</translation>
    </message>
    <message>
        <source>&amp;Insert thousands separators.</source>
        <translation>&amp;Tausendertrennzeichen einfügen.</translation>
    </message>
    <message>
        <source>&amp;Comma</source>
        <translation>&amp;Komma</translation>
    </message>
    <message>
        <source>&amp;Space</source>
        <translation>&amp;Leerzeichen</translation>
    </message>
    <message>
        <source>&amp;Dot</source>
        <translation>&amp;Punkt</translation>
    </message>
    <message>
        <source>&amp;Other:</source>
        <translation>&amp;Anderes:</translation>
    </message>
    <message>
        <source>Other separator</source>
        <translation>Anderes Trennzeichen</translation>
    </message>
    <message>
        <source>Note: The decimal symbol will be a comma when the thousands separator is not a comma.</source>
        <translation>Hinweis: Das Dezimalzeichen ist ein Komma, wenn das Tausendertrennzeichen kein Komma ist.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>OwnersView</name>
    <message>
        <source>Owners</source>
        <translation>Besitzer</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>Besitzer</translation>
    </message>
    <message>
        <source>Double-click a user or a group (or press Enter) to list their largest files</source>
        <translation>Doppelklicken Sie auf einen Benutzer oder eine Gruppe (oder drücken Sie die Eingabetaste), um deren größte Dateien aufzulisten</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>Gruppen</translation>
    </message>
    <message>
        <source>Users</source>
        <translation>Benutzer</translation>
    </message>
    <message>
        <source>(not known)</source>
        <translation>(nicht bekannt)</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Not counted: the files in folders that could not be read (%1), whoever owns them.</source>
        <translation>Nicht gezählt: die Dateien in Ordnern, die nicht gelesen werden konnten (%1), wem sie auch gehören.</translation>
    </message>
</context>
<context>
    <name>ProgressRow</name>
    <message>
        <source>S&amp;top</source>
        <translation>&amp;Anhalten</translation>
    </message>
</context>
<context>
    <name>Removal</name>
    <message>
        <source>it is the measured folder or lies outside it</source>
        <translation>es ist der gemessene Ordner oder liegt außerhalb</translation>
    </message>
    <message>
        <source>it is no longer there</source>
        <translation>es ist nicht mehr da</translation>
    </message>
    <message>
        <source>it changed since it was measured</source>
        <translation>es hat sich seit der Messung geändert</translation>
    </message>
    <message>
        <source>a filesystem is mounted there</source>
        <translation>dort ist ein Dateisystem eingehängt</translation>
    </message>
    <message>
        <source>a filesystem is mounted inside it</source>
        <translation>darin ist ein Dateisystem eingehängt</translation>
    </message>
    <message>
        <source>it is a trash folder or holds one</source>
        <translation>es ist ein Papierkorb-Ordner oder enthält einen</translation>
    </message>
    <message>
        <source>you may not change it</source>
        <translation>Sie dürfen es nicht ändern</translation>
    </message>
    <message>
        <source>the scan does not say which file it was</source>
        <translation>der Scan sagt nicht, welche Datei es war</translation>
    </message>
    <message>
        <source>the scan does not say which folder holds it</source>
        <translation>der Scan sagt nicht, welcher Ordner es enthält</translation>
    </message>
    <message>
        <source>cannot make %1: %2</source>
        <translation>%1 kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>cannot open %1: %2</source>
        <translation>%1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>%1 is not a folder of your own</source>
        <translation>%1 ist kein Ordner von Ihnen</translation>
    </message>
    <message>
        <source>the top folder of its filesystem cannot be found</source>
        <translation>der oberste Ordner seines Dateisystems ist nicht zu finden</translation>
    </message>
    <message>
        <source>no trash of yours on the filesystem of %1: %2</source>
        <translation>kein Papierkorb von Ihnen auf dem Dateisystem von %1: %2</translation>
    </message>
    <message>
        <source>no trash of yours on the filesystem of %1</source>
        <translation>kein Papierkorb von Ihnen auf dem Dateisystem von %1</translation>
    </message>
    <message>
        <source>the trash holds too many items of that name</source>
        <translation>der Papierkorb enthält zu viele Elemente dieses Namens</translation>
    </message>
    <message>
        <source>another file took its place as it was moved: it stays</source>
        <translation>eine andere Datei hat beim Verschieben seinen Platz eingenommen: sie bleibt</translation>
    </message>
    <message>
        <source>another folder took its place while it was deleted</source>
        <translation>ein anderer Ordner hat beim Löschen seinen Platz eingenommen</translation>
    </message>
    <message>
        <source>it was moved while it was deleted</source>
        <translation>es wurde beim Löschen verschoben</translation>
    </message>
</context>
<context>
    <name>ScanButtons</name>
    <message>
        <source>Sa&amp;ve Scan...</source>
        <translation>Scan &amp;speichern...</translation>
    </message>
    <message>
        <source>Compare with &amp;Last Time</source>
        <translation>Mit &amp;letztem Mal vergleichen</translation>
    </message>
    <message>
        <source>O&amp;pen Scan...</source>
        <translation>Scan ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>Open a saved scan (Brimvale&apos;s, ncdu&apos;s or gdu&apos;s) in a window of its own</source>
        <translation>Einen gespeicherten Scan (von Brimvale, ncdu oder gdu) in einem eigenen Fenster öffnen</translation>
    </message>
    <message>
        <source>Save what is shown as a scan that Brimvale, ncdu and gdu can open</source>
        <translation>Das Gezeigte als Scan speichern, den Brimvale, ncdu und gdu öffnen können</translation>
    </message>
    <message>
        <source>What grew since this folder was last measured here</source>
        <translation>Was gewachsen ist, seit dieser Ordner hier zuletzt gemessen wurde</translation>
    </message>
    <message>
        <source>Cannot read the last scan of this folder: %1</source>
        <translation>Der letzte Scan dieses Ordners lässt sich nicht lesen: %1</translation>
    </message>
    <message>
        <source>Compare with Sc&amp;an...</source>
        <translation>Mit Scan &amp;vergleichen...</translation>
    </message>
    <message>
        <source>What grew since an older scan of this folder</source>
        <translation>Was seit einem älteren Scan dieses Ordners gewachsen ist</translation>
    </message>
    <message>
        <source>Saved the scan as %1.</source>
        <translation>Der Scan wurde als %1 gespeichert.</translation>
    </message>
    <message>
        <source>Cannot save the scan as %1: %2</source>
        <translation>Der Scan lässt sich nicht als %1 speichern: %2</translation>
    </message>
</context>
<context>
    <name>ScanFile</name>
    <message>
        <source>In %1, two entries are named &quot;%2&quot;: the second is shown as &quot;%3&quot;</source>
        <translation>In %1 heißen zwei Einträge „%2“: der zweite wird als „%3“ gezeigt</translation>
    </message>
    <message>
        <source>the measured folder</source>
        <translation>dem gemessenen Ordner</translation>
    </message>
</context>
<context>
    <name>SizeDefinitionDialog</name>
    <message>
        <source>Size Definition</source>
        <translation>Größendefinition</translation>
    </message>
    <message>
        <source>Hard-disk and file sizes can be based on powers of 1000 or 1024.  This affects the definitions of KB, MB, GB, and TB.  When 1000 is selected, a GB is a billion bytes and a TB is a trillion bytes.  (K is kilo, M is mega, G is giga and T is tera).</source>
        <translation>Festplatten- und Dateigrößen können auf Potenzen von 1000 oder 1024 beruhen.  Das betrifft die Definitionen von KB, MB, GB und TB.  Bei 1000 ist ein GB eine Milliarde Bytes und ein TB eine Billion Bytes.  (K steht für Kilo, M für Mega, G für Giga und T für Tera.)</translation>
    </message>
    <message>
        <source>Base definitions on:</source>
        <translation>Definitionen beruhen auf:</translation>
    </message>
    <message>
        <source>Note: Cluster sizes are always based on powers of 1024.</source>
        <translation>Hinweis: Clustergrößen beruhen immer auf Potenzen von 1024.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>SizeFormatter</name>
    <message>
        <source>%1 (or %2 bytes)</source>
        <translation>%1 (oder %2 Bytes)</translation>
    </message>
    <message>
        <source>too large</source>
        <translation>zu groß</translation>
    </message>
    <message>
        <source>too large (%1 bytes or more)</source>
        <translation>zu groß (%1 Bytes oder mehr)</translation>
    </message>
</context>
<context>
    <name>SizeTableDialog</name>
    <message>
        <source>Displays Folder Disk Use Table</source>
        <translation>Tabelle des belegten Speicherplatzes</translation>
    </message>
    <message>
        <source>&amp;Export...</source>
        <translation>&amp;Exportieren...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Folder:</source>
        <translation>Ordner:</translation>
    </message>
    <message>
        <source>Subfolders:</source>
        <translation>Unterordner:</translation>
    </message>
    <message>
        <source>Files:</source>
        <translation>Dateien:</translation>
    </message>
    <message>
        <source>Total File Size:</source>
        <translation>Gesamte Dateigröße:</translation>
    </message>
    <message>
        <source>512 B Clusters:</source>
        <translation>512-B-Cluster:</translation>
    </message>
    <message>
        <source>2 KB Clusters:</source>
        <translation>2-KB-Cluster:</translation>
    </message>
    <message>
        <source>4 KB Clusters:</source>
        <translation>4-KB-Cluster:</translation>
    </message>
    <message>
        <source>8 KB Clusters:</source>
        <translation>8-KB-Cluster:</translation>
    </message>
    <message>
        <source>16 KB Clusters:</source>
        <translation>16-KB-Cluster:</translation>
    </message>
    <message>
        <source>32 KB Clusters:</source>
        <translation>32-KB-Cluster:</translation>
    </message>
    <message>
        <source>Could not create the export file.</source>
        <translation>Die Exportdatei konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <source>Could not write the export file.</source>
        <translation>Die Exportdatei konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Finished writing the export file.</source>
        <translation>Die Exportdatei wurde gespeichert.</translation>
    </message>
</context>
<context>
    <name>SystemServices</name>
    <message>
        <source>Text Files (*.txt)</source>
        <translation>Textdateien (*.txt)</translation>
    </message>
    <message>
        <source>Scans (*.json *.json.gz *.json.zst)</source>
        <translation>Scans (*.json *.json.gz *.json.zst)</translation>
    </message>
</context>
<context>
    <name>TargetModel</name>
    <message>
        <source>%1, %2 blocks</source>
        <translation>%1, Blöcke zu %2</translation>
    </message>
    <message>
        <source>%1, %2 clusters</source>
        <translation>%1, Cluster zu %2</translation>
    </message>
    <message>
        <source>does not fit: %1 file is larger than %2 holds</source>
        <translation>passt nicht: %1 Datei ist größer, als %2 aufnehmen kann</translation>
    </message>
    <message>
        <source>does not fit: %1 files are larger than %2 holds</source>
        <translation>passt nicht: %1 Dateien sind größer, als %2 aufnehmen kann</translation>
    </message>
    <message>
        <source>fits, %1 to spare</source>
        <translation>passt, %1 bleiben frei</translation>
    </message>
    <message>
        <source>may fit: %1 to spare, within the estimate&apos;s margin of %2</source>
        <translation>passt vielleicht: %1 bleiben frei, innerhalb der Schätzgenauigkeit von %2</translation>
    </message>
    <message>
        <source>does not fit: %1 short</source>
        <translation>passt nicht: %1 fehlen</translation>
    </message>
</context>
<context>
    <name>TipDialog</name>
    <message>
        <source>Tip of the Day</source>
        <translation>Tipp des Tages</translation>
    </message>
    <message>
        <source>&amp;Show tips on startup.</source>
        <translation>Tipps beim &amp;Start anzeigen.</translation>
    </message>
    <message>
        <source>Topic:</source>
        <translation>Thema:</translation>
    </message>
    <message>
        <source>Tip</source>
        <translation>Tipp</translation>
    </message>
    <message>
        <source>of %1</source>
        <translation>von %1</translation>
    </message>
    <message>
        <source>&amp;First</source>
        <translation>&amp;Erster</translation>
    </message>
    <message>
        <source>&amp;Previous</source>
        <translation>&amp;Vorheriger</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Nächster</translation>
    </message>
    <message>
        <source>&amp;Last</source>
        <translation>&amp;Letzter</translation>
    </message>
    <message>
        <source>Could not read the list of topics.</source>
        <translation>Die Themenliste konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>Could not read day-tip information.</source>
        <translation>Die Tipps des Tages konnten nicht gelesen werden.</translation>
    </message>
</context>
<context>
    <name>Tips</name>
    <message>
        <source>Welcome to Brimvale %1.<byte value="xd"/>
<byte value="xd"/>
This program lists the cluster size, used space, free space, and total space of disks or drives connected to your computer.  In addition, the totals row shows sums for all or selected disks or drives, when any are selected.  Initially this list shows this information only for fixed hard disks.  By checking option boxes, you can include information about removable, CD/DVD, network and RAM disks or drives.  The cluster size is the amount of space that a one-byte file uses on the corresponding disk.  Disk space is allocated in multiples of the disk&apos;s cluster size.  If per-user quotas are in effect, the free-space and total-size numbers are the values for the current user. |Introduction</source>
        <translation>Willkommen bei Brimvale %1.<byte value="xd"/>
<byte value="xd"/>
Dieses Programm zeigt Clustergröße, belegten, freien und gesamten Speicherplatz der Datenträger und Laufwerke an Ihrem Computer.  Außerdem zeigt die Summenzeile die Summen über alle oder, wenn welche ausgewählt sind, über die ausgewählten Datenträger oder Laufwerke.  Zu Beginn zeigt die Liste diese Angaben nur für fest eingebaute Festplatten.  Mit den Optionsfeldern können Sie Wechseldatenträger, CD/DVD-, Netz- und RAM-Laufwerke einbeziehen.  Die Clustergröße ist der Platz, den eine Datei von einem Byte auf dem jeweiligen Datenträger belegt.  Speicherplatz wird in Vielfachen der Clustergröße des Datenträgers vergeben.  Gelten Kontingente je Benutzer, sind frei und gesamt die Werte für den aktuellen Benutzer. |Einführung</translation>
    </message>
    <message>
        <source>From the System Menu, you can change the way numbers are displayed.  To do so, click on Brimvale&apos;s icon (or press Alt-spacebar) and select Set Number Options.  On the resulting dialog box, you can change the number of decimal places to use, whether to use a thousands separator, and the character that is used as the thousands separator.  If you choose a character other than a comma, the decimal symbol will be a comma instead of a period. |Number Options</source>
        <translation>Im Systemmenü können Sie ändern, wie Zahlen angezeigt werden.  Klicken Sie dazu auf das Symbol von Brimvale (oder drücken Sie Alt+Leertaste) und wählen Sie „Zahlenformat festlegen“.  Im folgenden Dialog können Sie die Zahl der Nachkommastellen wählen, ob ein Tausendertrennzeichen verwendet wird und welches Zeichen das ist.  Wählen Sie ein anderes Zeichen als das Komma, ist das Dezimalzeichen ein Komma statt eines Punkts. |Zahlenformat</translation>
    </message>
    <message>
        <source>From the System Menu, you can change the value that is used to define KB, MB, GB and TB.  To do so, click on Brimvale&apos;s icon (or press Alt-spacebar) and select Set Size Definition.  When 1000 is selected, a megabyte is a million bytes, a GB is a billion bytes and a TB is a trillion bytes.  The alternative is to base the definitions of these terms on 1024. |Size Definition</source>
        <translation>Im Systemmenü können Sie den Wert ändern, auf dem KB, MB, GB und TB beruhen.  Klicken Sie dazu auf das Symbol von Brimvale (oder drücken Sie Alt+Leertaste) und wählen Sie „Größendefinition festlegen“.  Bei 1000 ist ein Megabyte eine Million Bytes, ein GB eine Milliarde Bytes und ein TB eine Billion Bytes.  Die andere Wahl ist, diese Einheiten auf 1024 zu gründen. |Größendefinition</translation>
    </message>
    <message>
        <source>From the System Menu, you can set Brimvale to recall the column widths of the Drive Information list.  To do so, click on Brimvale&apos;s icon (or press Alt-spacebar) and select Recall Column Widths if this menu item is not preceded by a check mark.  This option is helpful if the initial column widths are not suitable when Brimvale runs on your computer. |Column Widths</source>
        <translation>Im Systemmenü können Sie festlegen, dass Brimvale sich die Spaltenbreiten der Laufwerksinformationen merkt.  Klicken Sie dazu auf das Symbol von Brimvale (oder drücken Sie Alt+Leertaste) und wählen Sie „Spaltenbreiten merken“, wenn dieser Menüeintrag kein Häkchen trägt.  Das hilft, wenn die anfänglichen Spaltenbreiten auf Ihrem Computer nicht passen. |Spaltenbreiten</translation>
    </message>
    <message>
        <source>From the System Menu, you can set Brimvale to recall the position of the main window.  To do so, click on Brimvale&apos;s icon (or press Alt-spacebar) and select Recall Window Position if this menu item is not preceded by a check mark.  This option is helpful if you prefer that Brimvale displays in a screen location that is not the center of your computer&apos;s screen. |Window Position</source>
        <translation>Im Systemmenü können Sie festlegen, dass Brimvale sich die Position des Hauptfensters merkt.  Klicken Sie dazu auf das Symbol von Brimvale (oder drücken Sie Alt+Leertaste) und wählen Sie „Fensterposition merken“, wenn dieser Menüeintrag kein Häkchen trägt.  Das hilft, wenn Brimvale an einer anderen Stelle als der Bildschirmmitte erscheinen soll. |Fensterposition</translation>
    </message>
    <message>
        <source>If you click in one of the options boxes, the Drive Information list will update.  If you remove or replace a drive, click on the Refresh button to update this list. |Refresh Button</source>
        <translation>Wenn Sie eines der Optionsfelder anklicken, werden die Laufwerksinformationen aktualisiert.  Wenn Sie ein Laufwerk entfernen oder austauschen, klicken Sie auf „Aktualisieren“, um die Liste zu aktualisieren. |Aktualisieren</translation>
    </message>
    <message>
        <source>Clicking on the Measure Button displays a dialog box for measuring the disk use of the files in a folder.  This disk use may include subfolders and is relative to a selected drive or size. |Measure Button</source>
        <translation>Die Schaltfläche „Messen“ öffnet einen Dialog, der den belegten Speicherplatz der Dateien eines Ordners misst.  Dabei können Unterordner einbezogen werden; gemessen wird bezogen auf ein gewähltes Laufwerk oder eine gewählte Größe. |Schaltfläche Messen</translation>
    </message>
    <message>
        <source>Enter a full path of a folder, either directly or by using the browse feature.  Then select a reference drive or size.  The cluster size of the selected drive or the specified cluster size will be used to measure disk use of the files in the selected folder, with or without subfolders.  Then press the Measure button.  Unless &quot;All Sizes&quot; is selected, the results will be displayed in text boxes below this button. There will also be a display of cluster size for a selected drive and the measure time. |Folder Disk Use</source>
        <translation>Geben Sie den vollständigen Pfad eines Ordners ein, direkt oder über „Durchsuchen“.  Wählen Sie dann ein Bezugslaufwerk oder eine Größe.  Mit der Clustergröße des gewählten Laufwerks oder der angegebenen Clustergröße wird der belegte Speicherplatz der Dateien im gewählten Ordner gemessen, mit oder ohne Unterordner.  Drücken Sie dann „Messen“.  Außer bei „Alle Größen“ erscheinen die Ergebnisse in den Feldern unter dieser Schaltfläche.  Für ein gewähltes Laufwerk werden auch die Clustergröße und die Messzeit angezeigt. |Belegter Speicherplatz eines Ordners</translation>
    </message>
    <message>
        <source>When &quot;All Sizes&quot; is selected as the reference size in the Measures Folder Disk Use dialog box, the results from pressing the Measure button will be displayed in a separate dialog box.  Pressing the Export button in this window will allow for saving the displayed information in a text file.  Select or enter a text filename and press Save to complete this process.  (The background color for the text boxes in this window is white since there isn&apos;t an editable text-box in this window.) |Disk Use Table</source>
        <translation>Ist im Dialog „Belegten Speicherplatz eines Ordners messen“ „Alle Größen“ als Bezugsgröße gewählt, erscheinen die Ergebnisse nach „Messen“ in einem eigenen Dialog.  Mit „Exportieren“ in diesem Fenster können Sie die angezeigten Angaben in einer Textdatei speichern.  Wählen Sie einen Dateinamen oder geben Sie einen ein und drücken Sie „Speichern“.  (Die Felder in diesem Fenster sind weiß hinterlegt, da es darin kein bearbeitbares Feld gibt.) |Tabelle des belegten Speicherplatzes</translation>
    </message>
    <message>
        <source>(no topic)</source>
        <translation>(kein Thema)</translation>
    </message>
</context>
<context>
    <name>TopicDialog</name>
    <message>
        <source>Choose a Topic</source>
        <translation>Thema wählen</translation>
    </message>
    <message>
        <source>Topics</source>
        <translation>Themen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>TreemapView</name>
    <message>
        <source>1 other file</source>
        <translation>1 weitere Datei</translation>
    </message>
    <message>
        <source>%1 other files</source>
        <translation>%1 weitere Dateien</translation>
    </message>
    <message>
        <source>Disk Use: %1</source>
        <translation>Belegt: %1</translation>
    </message>
    <message>
        <source>Size: %1</source>
        <translation>Größe: %1</translation>
    </message>
    <message>
        <source>Slack: %1 (%2%)</source>
        <translation>Verschnitt: %1 (%2 %)</translation>
    </message>
    <message>
        <source>Files: %1</source>
        <translation>Dateien: %1</translation>
    </message>
    <message>
        <source>Nothing here takes disk space.</source>
        <translation>Hier belegt nichts Speicherplatz.</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Archives and disk images</source>
        <translation>Archive und Abbilder</translation>
    </message>
    <message>
        <source>Documents</source>
        <translation>Dokumente</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Quelltext</translation>
    </message>
    <message>
        <source>Programs and libraries</source>
        <translation>Programme und Bibliotheken</translation>
    </message>
    <message>
        <source>Packages, caches and build output</source>
        <translation>Pakete, Caches und Build-Ausgaben</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Andere</translation>
    </message>
    <message>
        <source>Allocated: %1</source>
        <translation>Zugewiesen: %1</translation>
    </message>
    <message>
        <source>Type: %1</source>
        <translation>Typ: %1</translation>
    </message>
    <message>
        <source>Mostly: %1</source>
        <translation>Vor allem: %1</translation>
    </message>
    <message>
        <source>Could not be read: what it holds is not counted.</source>
        <translation>Konnte nicht gelesen werden: Sein Inhalt ist nicht mitgezählt.</translation>
    </message>
    <message>
        <source>Could not be examined: it counts 0 bytes.</source>
        <translation>Konnte nicht untersucht werden: zählt 0 Bytes.</translation>
    </message>
    <message>
        <source>Frees: %1</source>
        <translation>Gibt frei: %1</translation>
    </message>
</context>
<context>
    <name>TypesView</name>
    <message>
        <source>File types</source>
        <translation>Dateitypen</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Anteil</translation>
    </message>
    <message>
        <source>(no extension)</source>
        <translation>(ohne Endung)</translation>
    </message>
    <message>
        <source>Double-click a type or an extension (or press Enter) to list its largest files</source>
        <translation>Doppelklick auf eine Art oder eine Endung (oder Eingabe) listet ihre größten Dateien auf</translation>
    </message>
</context>
</TS>
