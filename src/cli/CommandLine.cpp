// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CommandLine.h"

#include "Version.h"
#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "core/measure/FolderSource.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <set>

namespace {

// Decides what a list of arguments asks for: options that belong to Qt, a window to open, or a
// command to run. splitQtOptions and windowTargetOf only sort and classify, and return their
// answer by value. runCommandLine does the work: runCommand picks the command from the first word,
// and the command writes to the given streams and returns the exit status. A mistake in the
// arguments travels as a thrown UsageError up to runCommandLine, which turns it into one line on
// the error stream and its own exit status.
const char* const kHelp = "Usage: brimvale [FOLDER | COMMAND [OPTIONS]]\n"
                          "Without a command, opens the Brimvale window; with a FOLDER, opens it with the\n"
                          "folder measured (as a file manager's \"Open With\" does).\n"
                          "\n"
                          "Commands:\n"
                          "  drives [--removable] [--network] [--cd-dvd] [--ram] [--all] [--json | --csv]\n"
                          "         [--si] [--bytes] [--inodes] [PATH...]\n"
                          "      Each mounted filesystem (fixed ones always; the options add the other kinds)\n"
                          "      with its cluster size and used, free and total space, then a Totals line;\n"
                          "      with PATHs, only the filesystems holding them (of any kind), as df PATH.\n"
                          "      --si: 1000 bytes per kilobyte; --bytes: whole bytes; --inodes: the file\n"
                          "      slots instead, as df -i shows them; --json, --csv: raw bytes, use_percent\n"
                          "      and the inode figures, for programs.\n"
                          "      A drive that has not answered within 2 seconds shows \"…\" (null figures and\n"
                          "      \"late\": true in JSON and CSV) and is left out of the Totals.\n"
                          "      Total Space is Used + Free: the space available to you. The filesystem's\n"
                          "      own size (df's Size, with the blocks reserved for root) is fs_size in JSON\n"
                          "      and CSV. JSON and CSV keys are snake_case (as findmnt's); the man page\n"
                          "      describes each.\n"
                          "  measure PATH... [--cluster-size N | --drive | --all-sizes] [--no-subfolders]\n"
                          "               [--total] [-x] [--exclude PATTERN]... [--threads N]\n"
                          "               [--depth N | --top N [--files] [--total-of own|subtree] | --by-type |\n"
                          "                --by-age | --by-owner]\n"
                          "               [--changed-before DATE|DURATION] [--changed-within DURATION]\n"
                          "               [--sort disk-use|slack] [--size-by disk-use|allocated|size|frees]\n"
                          "               [--target PATH] [--target-fs TYPE[:SIZE]]\n"
                          "               [--json] [--progress | --no-progress]\n"
                          "      The disk space the files below PATH take once each is rounded up to whole\n"
                          "      clusters: of the filesystem holding PATH (--drive, the default), of N bytes\n"
                          "      (a power of two from 512 to 64M; K and M suffixes: 64K), or of all six sizes\n"
                          "      of the size table (--all-sizes). Also what the filesystem allocated, and the\n"
                          "      figures with every hard-linked file counted once. --threads 0 (the default)\n"
                          "      uses every core. --progress (the default on a terminal) shows the counts so\n"
                          "      far on standard error. Folders that cannot be read are named on standard\n"
                          "      error (the first 20) and counted in JSON as unreadable_folders; the figures\n"
                          "      then leave them out and the exit status is 1. So are files that are listed\n"
                          "      but cannot be examined (unexamined_files, counted as 0 bytes).\n"
                          "      Several PATHs give one result each (with --json, under \"measurements\");\n"
                          "      --total adds them up after them, each folder once, as du does (a PATH inside\n"
                          "      another, or given twice, adds nothing). -x, --one-file-system: do not enter folders\n"
                          "      on other filesystems (left out, as du -x). --exclude PATTERN: leave out files\n"
                          "      and folders whose name matches the shell pattern ('*.o', 'cache'), or with a\n"
                          "      '/' whose path or a tail of it does, as du ('share/doc'); repeatable.\n"
                          "      --depth N: where the space goes, like du -d N: a line per folder down to N\n"
                          "      levels below PATH with its disk use, size, slack (disk use less size), files\n"
                          "      and subfolders, each folder's subfolders most disk use first (with --json, as\n"
                          "      nested objects under \"breakdown\"). One cluster size, not --all-sizes.\n"
                          "      --top N: the N folders whose own files take most disk use (with --files, also\n"
                          "      the N largest files), under \"top\" with --json; --total-of subtree ranks\n"
                          "      them by all they hold, as ncdu and gdu do. --sort slack ranks both\n"
                          "      --depth and --top by slack instead: where cluster rounding wastes most.\n"
                          "      --by-type: the space by kind of file (pictures, video, audio, archives,\n"
                          "      documents, code, programs, packages, other; told from the names) with each\n"
                          "      kind's largest extensions (\"types\" with --json). --by-age: the space by\n"
                          "      the year of each file's last change, and by month for the last twelve\n"
                          "      months (\"ages\"). --by-owner: the space by user and by group, named from\n"
                          "      the system's user database (\"owners\"). --changed-before DATE|DURATION and\n"
                          "      --changed-within DURATION count only the files last changed before DATE\n"
                          "      (2020-01-01, or 2020-01-01 12:30, local time) or DURATION ago, or within\n"
                          "      DURATION of now (a number and s, min, h, d, w, mo or y: 90d, 6mo, 2y), in\n"
                          "      every figure and view, as find -mtime selects. --size-by allocated ranks\n"
                          "      the views by what the filesystem allocated now (as du\n"
                          "      counts it: a sparse file its written blocks), --size-by size by the files'\n"
                          "      size, --size-by frees by what deleting would give back (each file once, none\n"
                          "      for a file with a hard link elsewhere); disk use (at the cluster size) is\n"
                          "      the default.\n"
                          "      --target-fs TYPE:SIZE: what a plain copy would take on fat32, exfat, ntfs\n"
                          "      or ext4 with SIZE clusters (exfat:128K), names and folders included.\n"
                          "      --target PATH: the same for the drive holding PATH (its type and cluster\n"
                          "      size, or TYPE from --target-fs), and whether it fits in its free space.\n"
                          "      --export FILE: save the walk as a scan in the ncdu export format (ncdu and\n"
                          "      gdu read it; gzip or zstd for FILE.gz, FILE.zst; '-' for standard output).\n"
                          "      --import FILE: the figures of a saved scan (Brimvale's, ncdu -o's, gdu -o's)\n"
                          "      instead of a walk, at --cluster-size (4K unless given) or --all-sizes.\n"
                          "  diff OLD NEW [--depth N | --top N] [--size-by disk-use|allocated|size|frees]\n"
                          "       [--cluster-size N] [--json]\n"
                          "      What grew: two scans of a folder, or a scan and the folder now (a folder is\n"
                          "      walked), compared path by path, most grown first, like du -d N (1 unless\n"
                          "      given) with the size before; new and gone folders are marked. --top N: the\n"
                          "      N folders and files, at any depth, that grew most.\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help     this text\n"
                          "  -v, --version  the program's version\n"
                          "  --             ends the options: what follows is PATH\n"
                          "\n"
                          "Exit status: 0 done, 1 PATH cannot be measured or some of it could not be\n"
                          "read, or the output could not be written, 2 usage error, 130 interrupted.\n";

}   // namespace

// Deals the arguments into two lists, each keeping the order given: {"-style", "Fusion", "/data"}
// becomes qtOptions {"-style", "Fusion"} and rest {"/data"}. Nothing is dropped and nothing is
// reported here; a word that matches no Qt option goes to rest for others to judge.
QtOptionSplit splitQtOptions(const std::vector<std::string>& args)
{
    // QGuiApplication's, QApplication's and the X11 plugin's documented options.
    static const std::set<std::string> withValue = {
        "platform",
        "platformpluginpath",
        "platformtheme",
        "plugin",
        "qwindowgeometry",
        "qwindowicon",
        "qwindowtitle",
        "display",
        "geometry",
        "style",
        "stylesheet",
        "session",
        "name",
        "title",
        "visual",
        "qmljsdebugger",
    };
    // These stand alone, so the argument after one is looked at in its own right: "-reverse /data"
    // moves only "-reverse". A name put in the wrong set would either swallow a folder or leave an
    // option's value behind in rest.
    static const std::set<std::string> flags = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
    static const std::set<std::string> commands = {"drives", "measure", "diff", "--help", "-h", "--version", "-v"};
    QtOptionSplit split;
    // After a command every word is left to that command, even one spelled like a Qt option:
    // {"diff", "--title", "x"} comes back whole in rest. Only the first position counts, so
    // {"-style", "Fusion", "measure"} goes through the loop instead and leaves {"measure"} in
    // rest.
    if (!args.empty() && commands.contains(args[0])) {
        split.rest = args;
        return split;
    }
    // Counted by index, not by a range loop, because an option with a value uses up two arguments
    // in one turn.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // "-style Fusion" or "--style Fusion", as Qt reads them.
        const std::string name = arg.starts_with("--") ? arg.substr(2) : arg.starts_with("-") ? arg.substr(1) : "";
        // An ordinary word has an empty name, and so do "-" and "--" once their dashes are cut
        // off; all of them must stay in rest. The two-dash form is tried first above, since
        // "--style" also starts with "-" and would otherwise be looked up as "-style".
        if (!name.empty() && flags.contains(name)) {
            split.qtOptions.push_back(arg);
        } else if (!name.empty() && withValue.contains(name) && i + 1 < args.size()) {
            split.qtOptions.push_back(arg);
            // Stepping the index here keeps the value from being examined as an argument of its
            // own: in "-title -sync" the second word is the title, not a flag. The bounds test in
            // the condition makes this step valid.
            split.qtOptions.push_back(args[++i]);
        } else {
            // An option that wants a value but comes last also ends up here, as there is nothing
            // to pair it with.
            split.rest.push_back(arg);
        }
    }
    return split;
}

// Answers whether the arguments ask for a window, and on what: the flag in the result is true for
// a scan and false for a folder. No value means they are not a request of that kind, which
// includes an empty list.
std::optional<WindowTarget> windowTargetOf(const std::vector<std::string>& args)
{
    // The explicit form takes the second word as a scan whatever its name, so a file without one
    // of the usual endings can be opened too. Whether it exists or can be read is not checked
    // here.
    if (args.size() == 2 && args[0] == "--open" && !args[1].empty())
        return WindowTarget{args[1], true};
    // The size is tested first, so args[0] is not touched on an empty list. The command names win
    // over folders of the same name: a folder called "measure" has to be given as "./measure", and
    // one starting with a dash as "./-name".
    if (args.size() != 1 || args[0].empty() || args[0].starts_with("-") || args[0] == "drives" ||
        args[0] == "measure" || args[0] == "diff")
        return std::nullopt;
    // A folder the walk can open, however long its path.
    if (folderProblem(args[0]).empty())
        return WindowTarget{args[0], false};
    // A scan, by the names scans are saved under.
    const std::string& name = args[0];
    // Tried only after the folder test, so a folder named "old.json" opens as a folder. The name
    // must be longer than the ending: ".json" alone has 5 characters, not more than 5, and is
    // refused, while "a.json" passes. The compressed forms need entries of their own because
    // "a.json.gz" does not end in ".json".
    for (const char* end : {".json", ".json.gz", ".json.zst"})
        if (name.size() > std::strlen(end) && name.ends_with(end))
            return WindowTarget{name, true};
    return std::nullopt;
}

namespace {
// Runs the one command named by argv[0] and returns its status. It reports mistakes only by
// throwing UsageError, so it must be called from inside the try block of runCommandLine.
int runCommand(const std::vector<std::string>& argv, ProfileStore& profile, const std::shared_ptr<DriveSource>& drives,
               std::ostream& out, std::ostream& err)
{
    // Must come before the tests below, which all read argv[0].
    if (argv.empty())
        throw UsageError{"no command"};
    // Only the first word is looked at, so whatever follows it is ignored and the status is still
    // success.
    if (argv[0] == "--help" || argv[0] == "-h") {
        out << kHelp;
        return kExitOk;
    }
    if (argv[0] == "--version" || argv[0] == "-v") {
        // The pieces are joined at compile time, so BRIMVALE_VERSION has to be a string literal.
        out << "Brimvale " BRIMVALE_VERSION "\n";
        return kExitOk;
    }
    // Leaves out the command's own name. The object holds its own copy, and the commands get it by
    // reference because reading an option takes it out of the list.
    Arguments args(std::vector<std::string>(argv.begin() + 1, argv.end()));
    // Asked before any command runs, so help wins over other mistakes: "measure --bogus --help"
    // prints the text and succeeds. After "--" the word is an operand, and "measure -- --help"
    // goes on to the command.
    if (args.flag("--help") || args.flag("-h")) {
        out << kHelp;
        return kExitOk;
    }
    if (argv[0] == "drives")
        return runDrives(args, profile, drives, out, err);
    if (argv[0] == "measure")
        return runMeasure(args, profile, drives, out, err);
    if (argv[0] == "diff")
        return runDiff(args, profile, drives, out, err);
    // Reached when no command matched. The leading dash only chooses the wording: "-q" is called
    // an unknown option, "frob" an unknown command.
    throw UsageError{argv[0].starts_with("-") ? "unknown option '" + printable(argv[0]) + "'"
                                              : "unknown command '" + printable(argv[0]) + "'"};
}
}   // namespace

// Catches UsageError alone; any other exception passes through to the caller.
int runCommandLine(const std::vector<std::string>& argv, ProfileStore& profile,
                   const std::shared_ptr<DriveSource>& drives, std::ostream& out, std::ostream& err)
{
    try {
        const int status = runCommand(argv, profile, drives, out, err);
        // A full disk or a closed file is an error, not a result: the help
        // and the version too. Output longer than the stream's buffer has
        // already met the error, whose reason is still in errno.
        int error = out ? 0 : errno;
        if (out) {
            // Cleared so that a number left by some earlier call is not taken for the reason of a
            // failed flush. It is copied straight after the flush, before another call can change
            // it.
            errno = 0;
            out.flush();
            error = errno;
        }
        // Tested again, not as an else, because the flush itself may have failed. This status
        // replaces the command's own, so a command that succeeded still ends in failure when its
        // output was lost. With no error number known, the message falls back to "write error".
        if (!out) {
            err << "brimvale: cannot write the output: " << (error != 0 ? std::strerror(error) : "write error") << '\n';
            return kExitCannotMeasure;
        }
        return status;
    } catch (const UsageError& error) {
        // Messages are thrown without a final full stop, which is added here: "frob" gives
        // "brimvale: unknown command 'frob'. See 'brimvale --help'."
        err << "brimvale: " << error.message << ". See 'brimvale --help'.\n";
        return kExitUsage;
    }
}
