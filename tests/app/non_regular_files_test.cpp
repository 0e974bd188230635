// Names that are no regular file: every loader refuses a named pipe, a folder
// and a device at once, with the message it gives for a file it cannot read,
// and every save says why it was refused.
#include "app_fixture.h"
#include "read_only_mount.h"

#include "app/data_file_load.h"
#include "app/file_commands.h"
#include "app/files/data_file_texts.h"
#include "app/files/settings_file.h"
#include "app/form_main.h"
#include "cam/cam_file_commands.h"
#include "link/dialogs/settings_save.h"
#include "link/records/image_defaults.h"
#include "scope/capture/scope_file.h"
#include "scope/diagramx.h"
#include "scope/scope_file_commands.h"
#include "support/test_time.h"
#include "widgets/ui_language.h"

#include <QWidget>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <iterator>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Should a loader wait on the pipe for a writer, the watch becomes that
// writer after a while, so the test fails instead of hanging.
class PipeWatch {
public:
    // The thread gets its own copy of the path, because the parameter is gone once the constructor
    // returns while the thread may still be waiting.
    explicit PipeWatch(fs::path pipe)
        : watcher([this, pipe] {
            std::unique_lock lock(mutex);
            // The wait gives false only when the time runs out with done still false. If the
            // destructor comes first, the thread leaves without touching the pipe.
            if (!done_changed.wait_for(lock, std::chrono::milliseconds(patient_ms()), [this] { return done; })) {
                // O_NONBLOCK keeps the watch itself from hanging: opening a pipe for writing fails
                // at once when nobody reads it. With a reader waiting, the open succeeds and
                // releases it, and the close that follows gives that reader an end of file.
                const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
                // Set whenever the time runs out, whether or not the open succeeded, so it also
                // becomes true for a folder or a device if the work takes too long.
                fired = true;
            }
        })
    {
    }
    ~PipeWatch()
    {
        {
            // The flag changes under the mutex, so the change cannot fall between the thread's
            // check of done and its going to sleep. The lock must be released before the join,
            // since the thread needs it to wake up.
            std::lock_guard lock(mutex);
            done = true;
        }
        done_changed.notify_all();
        watcher.join();
    }
    // Must be asked while the watch is still alive and after the guarded call has returned. The
    // lock makes it wait for an open that the thread has under way.
    bool had_to_write()
    {
        std::lock_guard lock(mutex);
        return fired;
    }

private:
    std::mutex mutex;
    std::condition_variable done_changed;
    bool done = false;
    bool fired = false;
    // Declared last on purpose: members are built in order of declaration, so the mutex, the
    // condition and both flags exist before the thread starts to use them.
    std::thread watcher;
};

class NonRegularFiles : public ScriptedAppFixture {
protected:
    void SetUp() override
    {
        ScriptedAppFixture::SetUp();
        // The messages compared below are the English ones, which language 1 selects.
        set_ui_language(1);
        folder = fs::path(dir.path().toStdString());
    }

    fs::path folder;
};

enum class Kind { pipe, folder, device };

const char* kind_name(Kind kind)
{
    return kind == Kind::pipe ? "named pipe" : kind == Kind::folder ? "folder" : "device";
}

// Makes `path` a thing of that kind. A device of our own needs the right to
// make one; without it the system's null device is named through a link.
void make_non_regular(const fs::path& path, Kind kind)
{
    switch (kind) {
    case Kind::pipe:
        // A failed ASSERT here returns from this helper only. The calling test goes on and is
        // merely marked as failed.
        ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
        break;
    case Kind::folder:
        fs::create_directory(path);
        break;
    case Kind::device:
        // These are the Linux numbers of the null device, so the node made here and the link made
        // otherwise behave alike: a read ends at once with no data.
        if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            fs::create_symlink("/dev/null", path);
        break;
    }
}

} // namespace

// Runs five loaders against three kinds of name, fifteen rounds in all. Each round checks that no
// writer was needed, that exactly the expected messages appeared, and that the target passed its
// own check.
TEST_F(NonRegularFiles, EveryLoaderRefusesAPipeAFolderAndADeviceAtOnce)
{
    const QString unreadable = QStringLiteral("Unable to read the File !");
    struct Loader {
        const char* name;
        // The complete list of texts in their order. An empty list means that the loader must show
        // no message at all.
        QStringList messages;
        // Loads `path`; true when the target it fills was left as it was.
        std::function<bool(const fs::path&)> load;
    };
    FileDialogRequest save_dialog{FileDialogRequest::save, {}, {}, {}, {}};
    const Loader loaders[] = {
        {"drive data", {unreadable},
         [&](const fs::path& path) {
             _Dati_Drive image{};
             // One field gets a value other than zero, so the comparison of the whole record also
             // notices a loader that clears its target before it refuses the file.
             image.PID_speed_kp = 77;
             const _Dati_Drive before = image;
             EXPECT_FALSE(load_drive_file(nullptr, path_text(path), image, save_dialog));
             return std::memcmp(&image, &before, sizeof image) == 0;
         }},
        {"motor data", {unreadable},
         [&](const fs::path& path) {
             _Dati_Motor record{};
             record.BR_volt_nom = 230;
             const _Dati_Motor before = record;
             EXPECT_FALSE(load_motor_file(nullptr, path_text(path), record, save_dialog));
             return std::memcmp(&record, &before, sizeof record) == 0;
         }},
        {"scope viewer", {QStringLiteral("Wrong Data File!")},
         [&](const fs::path& path) {
             QWidget host;
             Diagramx chart(&host, 4, 100);
             scope_settings settings{};
             settings.trigger_channel = 3;
             const scope_settings before = settings;
             // The viewer takes no path as an argument, so the name reaches it through the
             // scripted answer of the file dialog.
             paths = {path_text(path)};
             EXPECT_TRUE(oscx_open_file(nullptr, chart, settings).isEmpty());
             return chart.diagram_sample_count() == 0 && std::memcmp(&settings, &before, sizeof settings) == 0;
         }},
        {"cam editor", {unreadable},
         [&](const fs::path& path) {
             cam_table table{};
             table.num_punti = 20;
             const cam_table before = table;
             EXPECT_FALSE(cam_file_load(nullptr, path, table));
             return std::memcmp(&table, &before, sizeof table) == 0;
         }},
        // The settings loader shows nothing itself (the main window tells
        // what it found, below): a name it cannot read gives the defaults,
        // and no save replaces what is there.
        {"settings", {},
         [&](const fs::path& path) {
             // A mark to be overwritten: here the load must change the record, so success means
             // that the baud rate equals the one in a freshly filled default record.
             set_dat.baud_rate = 1;
             load_set_dat(path.parent_path());
             _Set_Dat defaults{};
             set_dat_fill_defaults(defaults, set_dat.language);
             // is_regular_file follows links, so for a linked device it looks at the device. It
             // would turn true if a save had put a real settings file under this name.
             return set_dat.baud_rate == defaults.baud_rate && !fs::is_regular_file(path);
         }},
    };
    for (const Loader& loader : loaders) {
        for (const Kind kind : {Kind::pipe, Kind::folder, Kind::device}) {
            SCOPED_TRACE(std::string(loader.name) + ", " + kind_name(kind));
            // Each pair gets a folder of its own, such as "motor data named pipe", so nothing left
            // by one round is found by the next.
            const fs::path start = folder / (std::string(loader.name) + " " + kind_name(kind));
            fs::create_directory(start);
            // The settings loader is given only the folder and looks for the file name itself, so
            // the object has to be called set_dat.dat. The other loaders take the full path and
            // any name will do.
            const fs::path path = start / (loader.name == std::string("settings") ? "set_dat.dat" : "data");
            make_non_regular(path, kind);
            messages.clear();
            bool untouched = false;
            bool writer_needed = false;
            {
                PipeWatch watch(path);
                untouched = loader.load(path);
                // Only the pipe counts, because the watch also fires on a folder or a device when
                // a load is slow. The answer is taken inside the block, before the watch is
                // destroyed.
                writer_needed = kind == Kind::pipe && watch.had_to_write();
            }
            EXPECT_FALSE(writer_needed) << "the loader waited on the pipe";
            EXPECT_EQ(message_texts(), loader.messages);
            EXPECT_TRUE(untouched);
        }
    }
}

// At start the settings file that is no file is named, not the start
// folder, which can be written; it stays where it is.
TEST_F(NonRegularFiles, ASettingsFileThatIsNoFileIsNamedAtStart)
{
    // A folder has a reason of its own, while the pipe and the linked device share the general
    // one. /dev/zero never reaches an end of file, so a start that read it to the end would not
    // come back.
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* reason;
    } cases[] = {
        {"named pipe", [](const fs::path& p) { make_non_regular(p, Kind::pipe); }, "The name is not that of a file"},
        {"folder", [](const fs::path& p) { make_non_regular(p, Kind::folder); }, "The name is that of a folder"},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "The name is not that of a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The loop variable is a reference into the array, so the subtraction gives the index:
        // "start 0", "start 1" and "start 2". With a copy it would be meaningless.
        const fs::path start = folder / ("start " + std::to_string(&c - cases));
        fs::create_directory(start);
        const fs::path settings = start / "set_dat.dat";
        c.make(settings);
        // symlink_status does not follow links. In the third case the type is that of the link,
        // and the comparison after the start shows that the link itself was not replaced.
        const auto kind = fs::symlink_status(settings).type();
        messages.clear();
        settings_save_failure({});
        // The form is given no path; the settings name expected in the message lies in the current
        // folder, so this has to be set before the form is built.
        ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(start.string())));
        {
            // Built before the form and therefore destroyed after it, so a wait on the pipe while
            // the form closes would be released too.
            PipeWatch watch(settings);
            TForm_main form;
            EXPECT_FALSE(watch.had_to_write()) << "the start waited on the pipe";
        }
        QDir::setCurrent(dir.path());
        EXPECT_EQ(message_texts(),
                  QStringList{QStringLiteral("Cannot write the settings file:\n%1 (%2)\n"
                                             "The program runs on default settings in memory.")
                                  .arg(QString::fromStdString(settings.string()), QLatin1String(c.reason))});
        EXPECT_EQ(fs::symlink_status(settings).type(), kind);
        // The start still made its subfolder, which shows that the start folder accepts writing
        // and that only the settings name was refused.
        EXPECT_TRUE(fs::is_directory(start / "Inverter"));
    }
}

namespace {

// The save of every window that writes a data file, each given its name
// through the file dialog.
class WindowSaves {
public:
    struct Save {
        const char* window;
        std::function<void()> run;
    };

    WindowSaves()
    {
        // One value for each of the chart's four channels, so the scope save runs on a chart that
        // is not empty.
        const double sample[4] = {1, 2, 3, 4};
        chart.diagram_add_sample(sample);
    }

    // The scope entry holds a pointer to this object, so the list must not outlive it. The tests
    // keep the object in a local variable around the whole loop.
    std::vector<Save> all()
    {
        return {
            {"drive data", [] { save_drive_data_command(nullptr); }},
            {"scope", [this] { oscx_save_chart(nullptr, chart, set_dat.scope); }},
            {"cam editor", [] {
                 cam_table table{};
                 table.num_punti = 16;
                 cam_file_save(nullptr, table);
             }},
        };
    }

private:
    // Must stay before the chart, which receives its address: it is then built first and destroyed
    // last.
    QWidget host;
    Diagramx chart{&host, 4, 100};
};

// A file that cannot be opened gives an empty text, so a comparison with "kept" also fails when
// the file has gone.
std::string file_text(const fs::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST_F(NonRegularFiles, ARefusedSaveSaysWhyInEveryWindow)
{
    fs::create_directory(folder / "taken.dat");
    std::ofstream(folder / "plain") << "x";
    // Three different system errors: 300 characters exceed the 255 bytes Linux file systems
    // commonly allow for one name, "plain" is a file used as a folder, and "taken.dat" exists as a
    // folder.
    const struct {
        const char* what;
        fs::path path;
        const char* reason;
    } reasons[] = {
        {"name too long", folder / std::string(300, 'n'), "File name too long"},
        {"under a file", folder / "plain" / "x.dat", "A part of the path is not a folder"},
        {"a folder there", folder / "taken.dat", "The name is that of a folder"},
    };
    WindowSaves saves;
    for (const auto& save : saves.all()) {
        for (const auto& r : reasons) {
            SCOPED_TRACE(std::string(save.window) + ", " + r.what);
            messages.clear();
            paths = {path_text(r.path)};
            save.run();
            EXPECT_EQ(message_texts(),
                      QStringList{QStringLiteral("Write error, Data NOT Saved !\n") + QString::fromUtf8(r.reason)});
        }
    }
}

TEST_F(NonRegularFiles, ASaveOnAReadOnlyFileSystemSaysSo)
{
    // The file is written by the callback, as it could not be created through the mount once that
    // is read-only.
    ReadOnlyMount mount(folder / "read-only", [](const fs::path& in) { std::ofstream(in / "kept.dat") << "kept"; });
    if (!mount.ready())
        GTEST_SKIP() << "no right to mount a file system here";
    const fs::path kept = mount.folder / "kept.dat";
    const fs::path fresh = mount.folder / "new.dat";
    WindowSaves saves;
    for (const auto& save : saves.all()) {
        // One name exists and would be replaced, the other would be created. Both ways of saving
        // must end in the same message and leave the folder as it was.
        for (const fs::path& path : {kept, fresh}) {
            SCOPED_TRACE(std::string(save.window) + ", " + path.filename().string());
            messages.clear();
            paths = {path_text(path)};
            save.run();
            EXPECT_EQ(message_texts(), QStringList{QStringLiteral("Write error, Data NOT Saved !\nRead-only file system")});
            EXPECT_EQ(file_text(kept), "kept");
            EXPECT_FALSE(fs::exists(fresh));
        }
    }
    // The path is global, so it is put back after the loop. The checks in between are EXPECT and
    // not ASSERT, so a failure cannot skip that step.
    const fs::path settings = set_dat_path;
    for (const fs::path& path : {kept, fresh}) {
        set_dat_path = path;
        // This save reports through its result instead of a message. Comparing with std::errc
        // tests the meaning of the error, so a system error code matches as well.
        EXPECT_EQ(save_set_dat().code, std::errc::read_only_file_system) << path;
    }
    set_dat_path = settings;
    EXPECT_EQ(file_text(kept), "kept");
}

// The language is an argument here, so no fixture is needed: 0 is Italian, 1 English, 2 French and
// 3 Turkish.
TEST(WriteFailedText, GivesTheReasonInTheLanguage)
{
    const std::error_code too_long = std::make_error_code(std::errc::filename_too_long);
    EXPECT_EQ(write_failed_text(0, too_long), "Errore di scrittura, Dati NON Salvati !\nNome del file troppo lungo");
    EXPECT_EQ(write_failed_text(1, too_long), "Write error, Data NOT Saved !\nFile name too long");
    EXPECT_EQ(write_failed_text(2, too_long), "Erreur d'écriture, Données NON Enregistrées !\nNom de fichier trop long");
    EXPECT_EQ(write_failed_text(3, too_long), "Yazma hatası, Veri Kaydedilmedi !\nDosya adı çok uzun");
    EXPECT_EQ(write_failed_text(1, std::make_error_code(std::errc::no_space_on_device)),
              "Write error, Data NOT Saved !\nNo space left on the disk");
    EXPECT_EQ(write_failed_text(1, std::make_error_code(std::errc::read_only_file_system)),
              "Write error, Data NOT Saved !\nRead-only file system");
    EXPECT_EQ(write_failed_text(1, not_a_regular_file()), "Write error, Data NOT Saved !\nThe name is not that of a file");
    // A reason without words of its own keeps the system's.
    const std::error_code busy = std::make_error_code(std::errc::text_file_busy);
    // The first line is still in French. The second is taken from the code itself, so the test
    // does not depend on the wording of the C library.
    EXPECT_EQ(write_failed_text(2, busy), "Erreur d'écriture, Données NON Enregistrées !\n" + busy.message());
}
