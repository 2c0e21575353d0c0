#include "ui/measure/MeasureDialog.h"

#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/ReadOnlyEdit.h"
#include "ui/dialogs/SystemServices.h"
#include "core/format/SizeFormatter.h"
#include "core/measure/MeasureInput.h"
#include "core/measure/Measurement.h"
#include "ui/measure/SizeTableDialog.h"
#include "ui/dialogs/DialogTemplates.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QAbstractItemView>

namespace {
const int kResultBoxes[] = {IDC_RESULT_FOLDERS, IDC_RESULT_FILES, IDC_RESULT_TOTAL_SIZE, IDC_RESULT_DISK_USE};
const char* const kSizeItems[] = {"512 B", "2 KB", "4 KB", "8 KB", "16 KB", "32 KB"};
constexpr auto kPumpInterval = std::chrono::milliseconds(10);
}  // namespace

MeasureDialog::MeasureDialog(const NumberOptions& options, DriveSource& drives, QWidget* parent)
    : TemplateDialog(IDD_MEASURE, parent), numberOptions(options), driveSource(drives)
{
    for (int id : kResultBoxes) {
        auto* box = new ReadOnlyEdit;
        attachControl(id, box);
        box->setBackgroundColor(QColor(225, 225, 225));
    }
    controlAs<QLineEdit>(IDC_FOLDER)->setMaxLength(static_cast<int>(kMaxFolderText));
    connect(controlAs<QLineEdit>(IDC_FOLDER), &QLineEdit::textChanged, this, &MeasureDialog::clearResults);
    connect(controlAs<QAbstractButton>(IDC_BROWSE), &QAbstractButton::clicked, this, &MeasureDialog::onBrowse);
    connect(controlAs<QAbstractButton>(IDC_MEASURE), &QAbstractButton::clicked, this, &MeasureDialog::onMeasure);
}

void MeasureDialog::initDialog()
{
    auto* list = controlAs<QComboBox>(IDC_REFERENCE);
    int selected = -1;
    for (const Drive& drive : driveSource.listDrives()) {
        driveRoots.push_back(drive.rootPath);
        list->addItem(QFile::decodeName(drive.rootPath.c_str()));
        if (selected < 0 && drive.kind == DriveKind::Fixed)
            selected = list->count() - 1;
    }
    for (const char* item : kSizeItems)
        list->addItem(item);
    list->addItem("All Sizes");
    if (selected < 0 && !driveRoots.empty())
        selected = 0;
    list->setCurrentIndex(selected);
    // Mount paths are longer than drive letters: let the open list show them whole.
    list->view()->setMinimumWidth(list->view()->sizeHintForColumn(0) + list->view()->frameWidth() * 2 + 8);
    setCheck(IDC_INCLUDE_SUBFOLDERS, 1);
    control(IDC_FOLDER)->setFocus();
}

bool MeasureDialog::processPendingEvents()
{
    const auto now = std::chrono::steady_clock::now();
    if (now - lastPump >= kPumpInterval) {
        QCoreApplication::processEvents();
        lastPump = std::chrono::steady_clock::now();
    }
    return stop;
}

void MeasureDialog::clearResults()
{
    for (int id : kResultBoxes)
        setText(id, QString());
    setText(IDC_MEASURE_TIME, QString());
    setText(IDC_CLUSTER_SIZE_LABEL, QString());
    lastPump = {};
    processPendingEvents();
}

void MeasureDialog::setBusy(bool on)
{
    busy = on;
    setText(IDC_MEASURE, on ? "S&top" : "&Measure");
    for (int id : {IDC_FOLDER, IDC_BROWSE, IDC_INCLUDE_SUBFOLDERS, IDC_REFERENCE})
        control(id)->setEnabled(!on);
}

void MeasureDialog::onBrowse()
{
    const QString folder = browseForFolder(this, "Select a folder to measure.", QString());
    if (!folder.isEmpty())
        setText(IDC_FOLDER, folder);
}

void MeasureDialog::reject()
{
    stop = true;
    closed = true;
    TemplateDialog::reject();
}

void MeasureDialog::onMeasure()
{
    if (busy) {
        stop = true;
        return;
    }
    // Validation lets events run (clearing the results repaints); a second
    // press meanwhile is ignored rather than starting a nested measurement.
    if (validating)
        return;
    validating = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } resetValidating{validating};

    const auto start = std::chrono::steady_clock::now();
    BusyCursor cursor;

    const std::string text = trimFolderText(getText(IDC_FOLDER).toStdString());
    setText(IDC_FOLDER, QString::fromStdString(text));
    if (closed)
        return;
    if (text.empty()) {
        showMessageBox(this, "Please select a root (or main) folder.");
        return;
    }
    std::string folder;
    if (!makeFullPath(text, QDir::currentPath().toStdString(), QDir::homePath().toStdString(), folder)) {
        showMessageBox(this, "Could not understand the folder name.");
        return;
    }
    setText(IDC_FOLDER, QString::fromStdString(folder));
    const int index = getListIndex(IDC_REFERENCE);
    if (index < 0) {
        showMessageBox(this, "Please select a reference drive or size.");
        return;
    }
    clearResults();
    if (closed)
        return;

    const SizeFormatter formatter(numberOptions.decimalPlaces, numberOptions.useThousandsSep != 0,
                                   numberOptions.thousandsSeparator);
    const int driveCount = static_cast<int>(driveRoots.size());
    const bool allSizes = index >= driveCount + 6;
    uint32_t clusterSize = 0;
    if (index < driveCount) {
        const std::string& root = driveRoots[index];
        const QString item = controlAs<QComboBox>(IDC_REFERENCE)->itemText(index);
        const std::optional<VolumeFigures> figures = driveSource.queryVolume(root);
        if (!figures) {
            showMessageBox(this, QString("Please insert a disk into %1 and try again.").arg(item));
            return;
        }
        clusterSize = figures->clusterSize;
        if (clusterSize == 0) {
            showMessageBox(this, QString("The cluster size for drive %1 was not determined.  Please select another "
                                         "drive or a size.")
                                     .arg(item));
            return;
        }
        setText(IDC_CLUSTER_SIZE_LABEL,
                QString::fromStdString("Cluster size: " + formatter.formatSize(clusterSize, true, false)));
    } else if (!allSizes) {
        clusterSize = kTableClusterSizes[index - driveCount];
    }

    validating = false;
    stop = false;
    setBusy(true);
    const bool includeSubfolders = getCheck(IDC_INCLUDE_SUBFOLDERS) != 0;
    const auto between = [this] { return processPendingEvents(); };
    // The walk writes each folder's path into this buffer.
    std::string path = QFile::encodeName(QString::fromStdString(folder)).toStdString();
    if (allSizes) {
        FolderUseTable table{};
        if (measureFolderAllSizes(path, includeSubfolders, between, table, &cursor) && !closed) {
            SizeTableDialog sizeTable(this);
            sizeTable.texts = makeSizeTableTexts(folder, table, numberOptions);
            sizeTable.run();
        }
    } else {
        FolderUse use{};
        if (measureFolder(path, clusterSize, includeSubfolders, between, use, &cursor) && !closed) {
            const bool base1024 = numberOptions.sizeDefinition != 0;
            setText(IDC_RESULT_FOLDERS, QString::fromStdString(formatter.formatCount64(use.folders)));
            setText(IDC_RESULT_FILES, QString::fromStdString(formatter.formatCount64(use.files)));
            setText(IDC_RESULT_TOTAL_SIZE, QString::fromStdString(formatter.formatSize(use.totalBytes, base1024, true)));
            setText(IDC_RESULT_DISK_USE, QString::fromStdString(formatter.formatSize(use.diskUse, base1024, true)));
            const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
            setText(IDC_MEASURE_TIME, QString::fromStdString(measureTimeText(formatter, seconds.count())));
        }
    }
    if (!closed)
        setBusy(false);
}
