// vesk2vtk: converts a Vesk case into VTK XML multi-block files. It drives the reader of the
// ParaView plugin itself, so the files hold exactly what ParaView shows for the same choices.

#include "vtkPV3VeskReader.h"

#include "vtkCallbackCommand.h"
#include "vtkCommand.h"
#include "vtkDataArraySelection.h"
#include "vtkExecutive.h"
#include "vtkInformation.h"
#include "vtkLogger.h"
#include "vtkMultiBlockDataSet.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkOutputWindow.h"
#include "vtkStreamingDemandDrivenPipeline.h"
#include "vtkXMLMultiBlockDataWriter.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Printed by main for --help. The defaults named here must agree with the initial values in
// Options.
const char* const usageText = R"(Usage: vesk2vtk [OPTION]... CASE OUTPUT.vtm
       vesk2vtk --list [OPTION]... CASE

Converts the Vesk case in the directory CASE into a VTK XML multi-block file OUTPUT.vtm (binary),
with its pieces in the directory OUTPUT beside it, through the reader of the ParaView plugin: the
file holds what ParaView shows for the same choices. Nothing is written into CASE.

  -t, --time TIME       the time to convert: a time of the case (its value or its directory name),
                        'latest' (the default) or 'all' (OUTPUT_<time>.vtm for each time, and
                        OUTPUT.vtm.series, which ParaView opens as one data set over time)
  -r, --regions LIST    the regions, separated by commas: 'internalMesh' (the default), 'all', or
                        entries as --list shows them; a patch, zone or set may be named alone
  -f, --fields LIST     the fields (volume, point and particle), separated by commas: 'all' (the
                        default), 'none', or names as --list shows them
  -z, --zones           list the cell, face and point zones among the regions
  -s, --sets            list the cell, face and point sets among the regions
  -w, --extrapolate-walls
                        wall patches show the values of the cells next to them
  -a, --appended        write the pieces' data raw, appended after their XML, which is smaller
                        and faster to read, but which ParaView 5.11 cannot read where its XML
                        library defers reparsing (Debian 12's libexpat1 2.5.0-1+deb12u2 and
                        later); without it the data is binary inside the XML elements
  -l, --list            print the case's times, and the regions and fields of the chosen time
  -h, --help            print this help

Exit status: 0 when every file was written (or the list printed), 1 when the case could not be
converted, 2 for wrong arguments.
)";

// Wrong arguments: main answers with a hint to --help and exit status 2.
class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A conversion that cannot be done: main answers with the message alone and exit status 1.
class Failure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The command line as parse() understood it. The initial values are what holds when an option is
// absent.
struct Options
{
    std::string caseDir;
    std::string output;
    std::string time = "latest";
    // A repeated -r or -f replaces the whole list instead of adding to it.
    std::vector<std::string> regions{"internalMesh"};
    std::vector<std::string> fields{"all"};
    bool zones = false;
    bool sets = false;
    bool extrapolateWalls = false;
    bool appended = false;
    bool list = false;
    bool help = false;
};

// Splits a list at its commas and refuses empty names. "p,U" gives "p" from 0 to 1, then starts at
// 2 and takes "U" up to the end. "p," starts again at 2, which is already the end, and throws, as
// an empty text does.
std::vector<std::string> commaList(const std::string& text, const std::string& option)
{
    std::vector<std::string> items;
    for (std::size_t start = 0;; )
    {
        // Without a further comma find() returns npos, which min() turns into the end of the text.
        const std::size_t end = std::min(text.find(',', start), text.size());
        if (end == start)
        {
            throw UsageError("an empty name in " + option + " '" + text + "'");
        }
        items.push_back(text.substr(start, end - start));
        if (end == text.size())
        {
            return items;
        }
        start = end + 1;
    }
}

// Options and operands may come in any order; operands are collected and counted only after the
// loop. Throws UsageError for anything it cannot accept.
Options parse(int argc, char** argv)
{
    Options options;
    std::vector<std::string> operands;
    for (int i = 1; i < argc; ++i)
    {
        std::string arg = argv[i];
        std::optional<std::string> attached;
        // Only long options are split, at the first '=': "--time=0.5" becomes "--time" with the
        // value "0.5", while "-t=0.5" stays whole and is refused as unknown.
        if (arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos)
        {
            attached = arg.substr(arg.find('=') + 1);
            arg = arg.substr(0, arg.find('='));
        }
        const auto value = [&]() -> std::string
        {
            if (attached)
            {
                return *attached;
            }
            if (i + 1 >= argc)
            {
                throw UsageError(arg + " needs a value");
            }
            // Advancing i here keeps the loop from reading the value as an argument of its own.
            // The next argument is taken even if it starts with '-', so a negative time can be
            // given.
            return argv[++i];
        };
        const auto flag = [&](bool& member)
        {
            if (attached)
            {
                // Refuses forms such as "--list=1", whose value would otherwise be dropped
                // silently.
                throw UsageError(arg + " takes no value");
            }
            member = true;
        };

        if (arg == "-t" || arg == "--time")
        {
            options.time = value();
        }
        else if (arg == "-r" || arg == "--regions")
        {
            options.regions = commaList(value(), arg);
        }
        else if (arg == "-f" || arg == "--fields")
        {
            options.fields = commaList(value(), arg);
        }
        else if (arg == "-z" || arg == "--zones")
        {
            flag(options.zones);
        }
        else if (arg == "-s" || arg == "--sets")
        {
            flag(options.sets);
        }
        else if (arg == "-w" || arg == "--extrapolate-walls")
        {
            flag(options.extrapolateWalls);
        }
        else if (arg == "-a" || arg == "--appended")
        {
            flag(options.appended);
        }
        else if (arg == "-l" || arg == "--list")
        {
            flag(options.list);
        }
        else if (arg == "-h" || arg == "--help")
        {
            flag(options.help);
        }
        else if (arg.size() > 1 && arg[0] == '-')
        {
            // Short options cannot be joined, so "-zs" ends here. A single "-" has size 1 and
            // counts as an operand.
            throw UsageError("unknown option " + arg);
        }
        else
        {
            operands.push_back(arg);
        }
    }

    // Returns before the operands are counted, so that --help works without a case.
    if (options.help)
    {
        return options;
    }
    const std::size_t expected = options.list ? 1 : 2;
    if (operands.size() != expected)
    {
        throw UsageError
        (
            operands.size() < expected
          ? (operands.empty() ? "no case directory given" : "no output file given")
          : "too many arguments, from '" + operands[expected] + "' on"
        );
    }
    options.caseDir = operands[0];
    if (!options.list)
    {
        options.output = operands[1];
        if (fs::path(options.output).extension() != ".vtm")
        {
            throw UsageError("the output file " + options.output + " does not end in .vtm");
        }
    }
    return options;
}

// The text of a VTK report without its source location and object prefix.
std::string reportText(const char* text)
{
    // A null text becomes an empty message.
    std::string message = text ? text : "";
    if (message.rfind("ERROR: In ", 0) == 0 || message.rfind("Warning: In ", 0) == 0)
    {
        // Drops VTK's first line, which holds the source file and line. If there is no line break,
        // npos + 1 wraps to 0 and nothing is erased.
        message.erase(0, message.find('\n') + 1);
    }
    const std::size_t prefixEnd = message.find("): ");
    // Only a prefix on the first line is cut: "vtkPV3VeskReader (0x1234): cannot open" becomes
    // "cannot open", the 3 being the length of "): ". The same characters further down belong to
    // the message and stay.
    if (prefixEnd != std::string::npos && prefixEnd < message.find('\n'))
    {
        message.erase(0, prefixEnd + 3);
    }
    // The cast matters for bytes above 127, since isspace is undefined for negative values.
    while (!message.empty() && std::isspace(static_cast<unsigned char>(message.back())))
    {
        message.pop_back();
    }
    return message;
}

// Reports of VTK objects that no observer takes: warnings are shown briefly, errors only when
// they are not the pipeline's echo of a failed request, whose cause has been reported already.
class BriefOutputWindow : public vtkOutputWindow
{
public:
    static BriefOutputWindow* New();
    vtkTypeMacro(BriefOutputWindow, vtkOutputWindow);

    void DisplayText(const char* text) override { std::cerr << text; }
    void DisplayErrorText(const char* text) override
    {
        const std::string message = reportText(text);
        if (message.find("returned failure for request") == std::string::npos)
        {
            // Only the first line of an error is shown; a message without a line break is shown
            // whole.
            std::cerr << "vesk2vtk: error: " << message.substr(0, message.find('\n')) << "\n";
        }
    }
    void DisplayWarningText(const char* text) override
    {
        std::cerr << "vesk2vtk: warning: " << reportText(text) << "\n";
    }
    void DisplayGenericWarningText(const char* text) override { DisplayWarningText(text); }
    void DisplayDebugText(const char*) override {}
};

vtkStandardNewMacro(BriefOutputWindow);

// The errors an object reports; warnings are shown as they come.
class Reports
{
public:
    // Takes the object's errors and warnings away from the output window, as VTK sends a report to
    // its observers when it has any. The callback keeps a plain pointer to this Reports, which
    // must therefore stay at its address once it watches.
    void watch(vtkObject* object)
    {
        callback_->SetClientData(this);
        callback_->SetCallback([](vtkObject*, unsigned long event, void* self, void* text)
        {
            const std::string message = reportText(static_cast<const char*>(text));
            if (event == vtkCommand::ErrorEvent)
            {
                // Errors are only collected here, and check() throws them after the VTK call has
                // returned, so that no exception passes through VTK's own code.
                static_cast<Reports*>(self)->errors_.push_back(message);
            }
            else
            {
                std::cerr << "vesk2vtk: warning: " << message << "\n";
            }
        });
        object->AddObserver(vtkCommand::ErrorEvent, callback_);
        object->AddObserver(vtkCommand::WarningEvent, callback_);
    }

    //- Throws the errors reported since the last call, if any, after what went wrong.
    void check(const std::string& what)
    {
        // Must be called after each step that may report, or its errors would be blamed on the
        // next one.
        if (errors_.empty())
        {
            return;
        }
        std::string text = what;
        for (const std::string& error : errors_)
        {
            // Joined with ": ", and an empty start adds no separator: errors a and b give "a: b"
            // alone, or "converting time 0.5: a: b" after a description.
            text += (text.empty() ? "" : ": ") + error;
        }
        // Emptied before the throw, so the next check starts from nothing.
        errors_.clear();
        throw Failure(text);
    }

private:
    vtkNew<vtkCallbackCommand> callback_;
    std::vector<std::string> errors_;
};

// A time of the case: its entry in the reader's time list and the number that the pipeline is
// asked for.
struct Time
{
    std::string name;
    double value;
};

// An empty list gives "(none)", so that neither the listing nor an error message ends in a blank.
std::string joined(const std::vector<std::string>& items, const char* separator)
{
    std::string text;
    for (const std::string& item : items)
    {
        text += (text.empty() ? "" : separator) + item;
    }
    return text.empty() ? "(none)" : text;
}

// Copies the names, so that a caller can switch entries on and off while it goes through them.
std::vector<std::string> entries(vtkDataArraySelection* selection)
{
    std::vector<std::string> names;
    for (int i = 0; i < selection->GetNumberOfArrays(); ++i)
    {
        names.push_back(selection->GetArrayName(i));
    }
    return names;
}

// An entry named by the user: its text, or for a patch, zone or set its name alone.
bool picks(const std::string& name, const std::string& entry)
{
    // The separator is part of the comparison: "inlet" picks an entry "inlet - patch", but not
    // "inlet2 - patch".
    return entry == name || entry.rfind(name + " - ", 0) == 0;
}

// Enables the entries of the lists that the user's names (or 'all', or 'none') pick; returns
// the names that picked none.
std::vector<std::string> enable
(
    const std::vector<vtkDataArraySelection*>& lists,
    const std::vector<std::string>& wanted
)
{
    // Starts from nothing, so that no choice made for an earlier time, or by the reader itself,
    // remains switched on.
    for (vtkDataArraySelection* list : lists)
    {
        list->DisableAllArrays();
    }
    // 'none' and 'all' have their meaning only when they stand alone; in "all,p" the word "all" is
    // looked up like any other name.
    if (wanted == std::vector<std::string>{"none"})
    {
        return {};
    }
    const bool all = wanted == std::vector<std::string>{"all"};
    std::vector<std::string> unmatched;
    for (const std::string& name : wanted)
    {
        bool matched = false;
        // The search does not stop at the first match: a field name found in both the volume and
        // the point list is switched on in both.
        for (vtkDataArraySelection* list : lists)
        {
            for (const std::string& entry : entries(list))
            {
                if (all || picks(name, entry))
                {
                    list->EnableArray(entry.c_str());
                    matched = true;
                }
            }
        }
        // 'all' is satisfied even by empty lists, so a case without fields can still be converted.
        if (!matched && !all)
        {
            unmatched.push_back(name);
        }
    }
    return unmatched;
}

// The progress of a data pass on one line of a terminal.
class ProgressLine
{
public:
    // Shows progress only when the standard error is a terminal, so that a redirected log gets no
    // carriage returns. The object passed must be a vtkAlgorithm, because the callback casts it
    // without a check.
    explicit ProgressLine(vtkObject* reader)
    : shown_(isatty(fileno(stderr)) != 0)
    {
        callback_->SetClientData(this);
        callback_->SetCallback([](vtkObject* caller, unsigned long, void* self, void* progress)
        {
            auto* line = static_cast<ProgressLine*>(self);
            const char* text = static_cast<vtkAlgorithm*>(caller)->GetProgressText();
            // VTK passes the progress as a pointer to a double between 0 and 1; the text may be
            // null.
            line->show(*static_cast<double*>(progress), text ? text : "");
        });
        reader->AddObserver(vtkCommand::ProgressEvent, callback_);
    }

    void setLabel(const std::string& label) { label_ = label; }

    void show(double progress, const std::string& text)
    {
        if (!shown_)
        {
            return;
        }
        char percent[8];
        // Padded to three digits so that the text behind it does not shift: 0.5 gives " 50%" and 1
        // gives "100%".
        std::snprintf(percent, sizeof percent, "%3d%%", int(std::lround(100*progress)));
        std::string line = label_ + " " + percent + " " + text;
        // A line shorter than the one before is filled with blanks, which overwrite the rest of
        // the old text: after 40 characters, a line of 30 gets 10 blanks.
        line.resize(std::max(line.size(), width_), ' ');
        width_ = line.size();
        std::cerr << '\r' << line << std::flush;
    }

    // Blanks out the line and returns to its start, so that the next message does not run into it.
    // A second call does nothing, as the width is 0 by then.
    void clear()
    {
        if (shown_ && width_)
        {
            std::cerr << '\r' << std::string(width_, ' ') << '\r' << std::flush;
            width_ = 0;
        }
    }

private:
    bool shown_;
    std::string label_;
    std::size_t width_ = 0;
    vtkNew<vtkCallbackCommand> callback_;
};

// Whether path is dir itself or lies below it. Whole components are compared, so /data/case2 is
// not inside /data/case. Both paths must already be absolute and resolved, since ".." and links
// are not followed here.
bool inside(const fs::path& path, const fs::path& dir)
{
    const auto [d, p] = std::mismatch(dir.begin(), dir.end(), path.begin(), path.end());
    return d == dir.end();
}

// Drives one reader for one run. The constructor opens the case and takes its times, then main
// calls either list() or convert(). Both first move the reader to a time, because its lists of
// regions and fields depend on it.
class Converter
{
public:
    //- out: where the results go (the list, the files written).
    Converter(const Options& options, std::ostream& out)
    : options_(options), out_(out), progress_(reader_)
    {
        reports_.watch(reader_);
        // Only the directory of the file name counts; a case directory needs no file in it.
        const fs::path given(options.caseDir);
        // A file inside the case may be given as well: "run/case.vesk" means the directory "run".
        caseDir_ = fs::is_regular_file(given) ? given.parent_path() : given;
        if (caseDir_.empty())
        {
            // A bare file name has no parent path; it lies in the current directory.
            caseDir_ = ".";
        }
        reader_->SetFileName((caseDir_ / "case.vesk").string().c_str());
        reader_->SetCacheMesh(1);
        reader_->SetIncludeZones(options.zones);
        reader_->SetIncludeSets(options.sets);
        reader_->SetExtrapolateWalls(options.extrapolateWalls);

        // Has to come before publishedTimes(), which reads what this request fills in, and after
        // the settings above, which it is to take into account.
        information();
        times_ = publishedTimes();
        // The reader keeps its mesh between passes only while the first time of its list is
        // switched off; the times are taken before, so none is lost.
        if (!times_.empty())
        {
            reader_->GetTimeSelection()->DisableArray(times_[0].name.c_str());
        }
    }

    int list()
    {
        const std::vector<const Time*> chosen = chosenTimes();
        progress_.setLabel("reading");
        // chosenTimes() returns at least one element or throws, so front() exists. With 'all' the
        // listing shows the first time; for a case without times the element is null, and the "at
        // time" text stays empty.
        moveTo(chosen.front());
        progress_.clear();
        const std::string at = chosen.front() ? " at time " + chosen.front()->name : "";
        std::vector<std::string> timeNames;
        for (const Time& t : times_)
        {
            timeNames.push_back(t.name);
        }
        out_ << "Case: " << fs::absolute(caseDir_).lexically_normal().string() << "\n"
            << "Times: " << joined(timeNames, " ") << "\n"
            << "Regions" << at << ":\n";
        for (const std::string& region : entries(reader_->GetRegionSelection()))
        {
            out_ << "  " << region << "\n";
        }
        out_ << "Volume fields" << at << ": "
            << joined(entries(reader_->GetVolFieldSelection()), " ") << "\n"
            << "Point fields" << at << ": "
            << joined(entries(reader_->GetPointFieldSelection()), " ") << "\n"
            << "Particle fields" << at << ": "
            << joined(entries(reader_->GetLagrangianFieldSelection()), " ") << "\n";
        return 0;
    }

    int convert()
    {
        const std::vector<const Time*> chosen = chosenTimes();
        const fs::path output(options_.output);
        // Checked before the first pass, so that a long conversion does not end at a place where
        // it cannot write.
        checkOutputPlace(output);

        // With 'all' on a case that has no times, the constant data goes into the plain output
        // file and no series is written.
        const bool series = options_.time == "all" && !times_.empty();
        std::vector<std::pair<std::string, double>> written;
        for (const Time* t : chosen)
        {
            fs::path file = output;
            if (series)
            {
                // For the output "out.vtm" and the time "0.5" this gives "out_0.5.vtm" in the same
                // directory.
                file.replace_filename(output.stem().string() + "_" + t->name + ".vtm");
            }
            convertAt(t, file);
            if (t)
            {
                // Only the file name is kept, without its directory: the series file lies beside
                // the files it lists.
                written.emplace_back(file.filename().string(), t->value);
            }
        }
        if (series)
        {
            // Written last, so a failure at one of the times leaves the files finished before it
            // but no series file.
            writeSeries(fs::path(output.string() + ".series"), written);
        }
        return 0;
    }

private:
    void information()
    {
        reader_->GetExecutive()->UpdateInformation();
        // The empty description lets the reader's own message stand alone.
        reports_.check("");
    }

    // Pairs the names in the time list with the values in the pipeline information by position, so
    // both must be in the same order. The loop ends with the shorter one; a case without times has
    // the length 0 and gives an empty list.
    std::vector<Time> publishedTimes()
    {
        vtkInformation* info = reader_->GetOutputInformation(0);
        const int n = info->Length(vtkStreamingDemandDrivenPipeline::TIME_STEPS());
        const double* values = info->Get(vtkStreamingDemandDrivenPipeline::TIME_STEPS());
        const std::vector<std::string> timeNames = entries(reader_->GetTimeSelection());
        std::vector<Time> times;
        for (int i = 0; i < n && i < int(timeNames.size()); ++i)
        {
            times.push_back({timeNames[i], values[i]});
        }
        return times;
    }

    //- The times to convert; a null time for a case that has none.
    std::vector<const Time*> chosenTimes() const
    {
        const std::string& time = options_.time;
        if (times_.empty())
        {
            if (time != "latest" && time != "all")
            {
                throw Failure("the case has no time " + time + ", only its constant directory");
            }
            // The single null makes callers run one pass without asking for a time.
            return {nullptr};
        }
        if (time == "latest")
        {
            // The last entry is the latest because VTK's time steps are in ascending order. The
            // pointers returned here point into times_, which does not change after the
            // constructor.
            return {&times_.back()};
        }
        if (time == "all")
        {
            std::vector<const Time*> all;
            for (const Time& t : times_)
            {
                all.push_back(&t);
            }
            return all;
        }

        double value = 0;
        const auto [end, error] = std::from_chars(time.data(), time.data() + time.size(), value);
        // The whole text must be a number: "0.5s" stops before its end and can then match only as
        // a name.
        const bool isNumber = error == std::errc() && end == time.data() + time.size();
        for (const Time& t : times_)
        {
            // A time fits by its name or its value, so "0.50" finds the time named "0.5". The
            // tolerance grows with the value: 1e-9 up to 1, and 2e-6 at 2000. The first match is
            // taken.
            if (t.name == time
             || (isNumber && std::abs(t.value - value) <= 1e-9*std::max(1.0, std::abs(value))))
            {
                return {&t};
            }
        }
        std::vector<std::string> timeNames;
        for (const Time& t : times_)
        {
            timeNames.push_back(t.name);
        }
        throw Failure("the case has no time " + time + " (its times: " + joined(timeNames, " ") + ")");
    }

    void checkOutputPlace(const fs::path& output) const
    {
        // Resolves links in the part of the path that exists, so that an output directory that is
        // a link into the case is recognised; the output file itself need not exist yet.
        const fs::path dir = fs::weakly_canonical(fs::absolute(output)).parent_path();
        if (inside(dir, fs::weakly_canonical(fs::absolute(caseDir_))))
        {
            throw Failure
            (
                "the output " + output.string() + " lies inside the case " + caseDir_.string()
              + ": vesk2vtk writes nothing into a case"
            );
        }
        // The directory is not created, so a mistyped path is reported instead.
        if (!fs::is_directory(dir))
        {
            throw Failure("cannot write " + output.string() + ": there is no directory " + dir.string());
        }
    }

    // Runs a data pass for the current selections, and throws what the reader reported with the
    // description in front.
    void update(const Time* t, const std::string& what)
    {
        if (t)
        {
            reader_->UpdateTimeStep(t->value);
        }
        else
        {
            reader_->Update();
        }
        reports_.check(what);
    }

    //- A pass with nothing selected moves the case to the time, so that the next scan lists
    //  that time's regions and fields (a cloud, a field written later).
    void moveTo(const Time* t)
    {
        enable(regionLists(), {"none"});
        enable(fieldLists(), {"none"});
        update(t, "");
        // Marks the reader as changed; otherwise the pipeline could take its information as up to
        // date and skip the new scan.
        reader_->Modified();
        information();
    }

    void convertAt(const Time* t, const fs::path& file)
    {
        const std::string at = t ? "time " + t->name : "the constant directory";
        progress_.setLabel(at);
        // Comes before the selections, as the names are matched against the lists of this time,
        // and moveTo() itself switches everything off.
        moveTo(t);

        std::vector<std::string> unmatched = enable(regionLists(), options_.regions);
        const std::vector<std::string> unmatchedFields = enable(fieldLists(), options_.fields);
        if (!unmatched.empty())
        {
            // A name that matches nothing stops the run instead of leaving a file without it; the
            // message lists what could have been chosen.
            throw Failure
            (
                "the case has no region " + joined(unmatched, ", ") + " at " + at
              + " (its regions: " + joined(entries(reader_->GetRegionSelection()), ", ") + ")"
            );
        }
        if (!unmatchedFields.empty())
        {
            std::vector<std::string> fields = entries(reader_->GetVolFieldSelection());
            for (vtkDataArraySelection* list : {reader_->GetPointFieldSelection(),
                                                 reader_->GetLagrangianFieldSelection()})
            {
                const std::vector<std::string> more = entries(list);
                // Gathers the three field lists into one for the message, as the user names fields
                // without saying which kind they are.
                fields.insert(fields.end(), more.begin(), more.end());
            }
            throw Failure
            (
                "the case has no field " + joined(unmatchedFields, ", ") + " at " + at
              + " (its fields: " + joined(fields, ", ") + ")"
            );
        }

        // The second pass at this time, now with the user's selection; it fills the output that is
        // written below.
        update(t, "converting " + at);
        progress_.clear();

        vtkNew<vtkXMLMultiBlockDataWriter> writer;
        Reports writerReports;
        writerReports.watch(writer);
        // Hands over the finished data without connecting the pipelines, so that writing does not
        // start another pass of the reader.
        writer->SetInputData(reader_->GetOutput());
        writer->SetFileName(file.string().c_str());
        if (options_.appended)
        {
            writer->SetDataModeToAppended();
            writer->EncodeAppendedDataOff();
        }
        else
        {
            writer->SetDataModeToBinary();
        }
        const int written = writer->Write();
        // The writer's own messages come first, since they tell the cause; the test below catches
        // a failure that came without one.
        writerReports.check("cannot write " + file.string());
        if (!written)
        {
            throw Failure("cannot write " + file.string());
        }
        out_ << "wrote " << file.string() << " (" << at << ")\n";
    }

    // Writes the JSON index that ParaView opens as one data set over time, with one entry for each
    // file written, in the order of the times.
    void writeSeries
    (
        const fs::path& file,
        const std::vector<std::pair<std::string, double>>& written
    ) const
    {
        std::ofstream out(file);
        out << "{\n  \"file-series-version\" : \"1.0\",\n  \"files\" : [\n";
        for (std::size_t i = 0; i < written.size(); ++i)
        {
            char time[32];
            // 17 significant digits bring back the same double when read: 0.1 is written as
            // 0.10000000000000001.
            std::snprintf(time, sizeof time, "%.17g", written[i].second);
            out << "    { \"name\" : \"" << written[i].first << "\", \"time\" : " << time << " }"
                << (i + 1 < written.size() ? ",\n" : "\n");
        }
        out << "  ]\n}\n";
        // One test at the end is enough, because a failed open or write leaves the stream in its
        // failed state.
        if (!out.flush())
        {
            throw Failure("cannot write " + file.string());
        }
        out_ << "wrote " << file.string() << "\n";
    }

    // A single list in a vector, so that enable() serves regions and fields alike.
    std::vector<vtkDataArraySelection*> regionLists() const
    {
        return {reader_->GetRegionSelection()};
    }

    std::vector<vtkDataArraySelection*> fieldLists() const
    {
        return {reader_->GetVolFieldSelection(), reader_->GetPointFieldSelection(),
                reader_->GetLagrangianFieldSelection()};
    }

    // References to objects in main, which must outlive the converter.
    const Options& options_;
    std::ostream& out_;
    // Has to be declared before progress_, whose constructor attaches to it: members are
    // initialised in the order of their declaration.
    vtkNew<vtkPV3VeskReader> reader_;
    Reports reports_;
    ProgressLine progress_;
    fs::path caseDir_;
    std::vector<Time> times_;
};

} // namespace


int main(int argc, char** argv)
{
    // Installed before anything else, so that reports from the first VTK object on take the brief
    // form.
    vtkNew<BriefOutputWindow> window;
    vtkOutputWindow::SetInstance(window);
    // VTK would log every error to the standard error a second time.
    vtkLogger::SetStderrVerbosity(vtkLogger::VERBOSITY_OFF);

    // The toolkit writes its notes to the standard output; they go to the standard error, so
    // that the standard output holds the results alone.
    std::ostream out(std::cout.rdbuf());
    // Puts the old buffer back into std::cout on every return from main. It must be set up after
    // out, which takes its buffer from std::cout before the switch; the other way round, the
    // results would go to the standard error.
    struct Restore
    {
        std::streambuf* buffer;
        ~Restore() { std::cout.rdbuf(buffer); }
    } restore{std::cout.rdbuf(std::cerr.rdbuf())};

    try
    {
        const Options options = parse(argc, argv);
        if (options.help)
        {
            out << usageText;
            return 0;
        }
        // Built inside the try block, because opening the case in the constructor can already
        // throw.
        Converter converter(options, out);
        return options.list ? converter.list() : converter.convert();
    }
    catch (const UsageError& error)
    {
        // This handler has to stand before the next one, which would take a UsageError too and
        // return 1.
        std::cerr << "vesk2vtk: " << error.what() << "\n"
            << "Try 'vesk2vtk --help' for more information.\n";
        return 2;
    }
    catch (const std::exception& error)
    {
        // Takes Failure and everything else that derives from std::exception, such as an error of
        // the filesystem library.
        std::cerr << "vesk2vtk: error: " << error.what() << "\n";
        return 1;
    }
}
