// The Storage menu's F, D, M and C, and the file chooser's listing, driven by keys.
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "screen/display.h"
#include "screen/prompt_status.h"
#include "tests/support/program_run.h"
#include "tests/support/stand_in_program.h"

namespace qm::testing_storage {
namespace {

using testing_support::ProgramRun;

const std::string kEsc = "\x1b";
namespace fs = std::filesystem;

// A DIF file of one label, as another program writes it.
std::string one_label_dif(const std::string& label) {
    return "TABLE\r\n0,1\r\n\"\"\r\nVECTORS\r\n0,1\r\n\"\"\r\nTUPLES\r\n0,1\r\n\"\"\r\n"
           "DATA\r\n0,0\r\n\"\"\r\n-1,0\r\nBOT\r\n1,0\r\n\"" + label + "\"\r\n-1,0\r\nEOD\r\n";
}

class StorageCommands : public ProgramRun {
protected:
    void SetUp() override { ASSERT_EQ(start(), ""); }
    std::string status_line() const { return row(25); }
};

TEST_F(StorageCommands, FileListShowsTheFolderUntilAKey) {
    write("TAVOLK/A.VCC", "x");
    write("TAVOLK/B.DIF", "x");
    s.sheet_name = "BUDGET";
    show_file_name(s);
    s.write_text(0, 0, "LL0Totale");
    keys("/SF");
    then([&] {
        EXPECT_EQ(trim_right(row(1)), "C:\\");
        EXPECT_EQ(trim_right(row(2)), "A.VCC             B.DIF");
        EXPECT_NE(row(3).find(" Bytes free"), std::string::npos);
    });
    type("A");   // consumed: no label entry starts
    EXPECT_EQ(s.text_at(0, 0), "LL0Totale");
    EXPECT_EQ(prompt_line(), "");
    EXPECT_EQ(trim_right(row(1)), "Totale");   // the sheet is back
    EXPECT_EQ(row(3).substr(0, 5), "   \xb3 ");
    EXPECT_EQ(status_line().find("BUDGET"), std::string::npos);   // file-name field blank
    EXPECT_EQ(s.sheet_name, "BUDGET");
}

// A file list that finds nothing ends as one that finds names: the message stays until a key,
// which is consumed, and the sheet screen comes back whole.
TEST_F(StorageCommands, FileListOfAnEmptyOrMissingFolder) {
    type("\"Totale\r");
    const std::string status = masked(25);
    for (const char* folder : {"", "NOPE"}) {
        SCOPED_TRACE(folder);
        s.data_path = folder;
        s.has_data_path = *folder ? 1 : 0;
        keys("/SF");
        then([&] {
            EXPECT_EQ(prompt_line(), "File non trovato !");
            EXPECT_EQ(trim_right(row(1)), "C:\\");
        });
        type("A");
        EXPECT_EQ(s.text_at(0, 0), "LL0Totale");
        EXPECT_EQ(trim_right(row(1)), "Totale");
        EXPECT_EQ(row(3).substr(0, 5), "   \xb3 ");
        EXPECT_EQ(masked(25), status);
    }
}

TEST_F(StorageCommands, FileListThatFailsOtherwiseStillEndsOnAKey) {
    // A folder name that the listing refuses (error 64): no message; the key is consumed and
    // the sheet comes back.
    s.write_text(0, 0, "LL0Totale");
    s.data_path = "BAD|NAME";
    s.has_data_path = 1;
    type("/SFA");
    EXPECT_EQ(prompt_line(), "");
    EXPECT_EQ(s.text_at(0, 0), "LL0Totale");
    EXPECT_EQ(trim_right(row(1)), "Totale");
    EXPECT_EQ(row(3).substr(0, 5), "   \xb3 ");
}

TEST_F(StorageCommands, DeleteByListedNameAndByPattern) {
    for (const char* f : {"TAVOLK/A.DIF", "TAVOLK/B.DIF", "TAVOLK/B.VCC", "TAVOLK/DEMO.VCC"})
        write(f, "x");
    keys("/SD");
    then([&] { EXPECT_EQ(prompt_line(), "Delete: Nome del file (--\x10 scorre dir)"); });
    key_code(key::right);
    key_code(key::right);
    type("\r");   // B.DIF, whole: ".*" cuts nothing
    EXPECT_FALSE(exists("TAVOLK/B.DIF"));
    EXPECT_TRUE(exists("TAVOLK/B.VCC"));
    EXPECT_TRUE(exists("TAVOLK/A.DIF"));
    EXPECT_EQ(prompt_line(), "");

    type("/SDDEMO\r");   // no extension is added
    EXPECT_EQ(prompt_line(), "File non trovato !");
    EXPECT_TRUE(exists("TAVOLK/DEMO.VCC"));

    write("TAVOLK/C.DIF", "x");
    type("/SD" + kEsc + "*.DIF\r");   // Esc first: the editor takes the pattern
    EXPECT_FALSE(exists("TAVOLK/A.DIF"));
    EXPECT_FALSE(exists("TAVOLK/C.DIF"));
    EXPECT_TRUE(exists("TAVOLK/B.VCC"));

    type("/SD" + kEsc + kEsc);   // abandoned
    EXPECT_TRUE(exists("TAVOLK/B.VCC"));
    EXPECT_EQ(trim_right(row(1)), "");
}

TEST_F(StorageCommands, DeletedNameTypedOverAStaleTopLine) {
    write("TAVOLK/DEMO.DIF", "x");
    write("TAVOLK/DEMO", "x");
    type("\"Totale\r");
    type("/SDD" "EMO\r");   // a typed first letter; the stale "Totale" must not join
    EXPECT_FALSE(exists("TAVOLK/DEMO"));
    EXPECT_TRUE(exists("TAVOLK/DEMO.DIF"));
}

// Names keep their case and their length: a name taken from the list opens (or deletes)
// exactly the file listed; a typed name that matches no file exactly takes the one file that
// matches it ignoring case.
TEST_F(StorageCommands, ListedNamesOpenExactlyTheFileListed) {
    write("TAVOLK/LONGNAME.VCC", ">A1:(LL0)eight\r\n");
    write("TAVOLK/LONGNAME1.VCC", ">A1:(LL0)nine\r\n");
    write("TAVOLK/low.vcc", ">A1:(LL0)low\r\n");
    write("TAVOLK/LONGNAME.DIF", one_label_dif("eight"));
    write("TAVOLK/LONGNAME1.DIF", one_label_dif("nine"));
    write("TAVOLK/data.dif", one_label_dif("data"));
    struct Case {
        std::string before;   // keys before the Right arrows
        int rights;
        std::string after;
        const char* a1;
    } cases[] = {
        {"/SL", 2, "\r", "LL0nine"},          // LONGNAME1.VCC
        {"/SL", 3, "\r", "LL0low"},           // low.vcc
        {"/S#L", 2, "\rR", "LL0nine"},        // LONGNAME1.DIF
        {"/S#L", 3, "\rR", "LL0data"},        // data.dif
        {"/SL", 3, kEsc + "\r", "LL0low"},    // shown, then typed: low
        {"/SLLOW\r", 0, "", "LL0low"},
        {"/S#LDATA\rR", 0, "", "LL0data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before + std::to_string(c.rights));
        s.write_text(0, 0, "");
        keys(c.before);
        for (int i = 0; i < c.rights; ++i) key_code(key::right);
        type(c.after);
        EXPECT_EQ(prompt_line(), "");
        EXPECT_EQ(s.text_at(0, 0), c.a1);
    }
    EXPECT_EQ(s.sheet_name, "LOW");

    write("TAVOLK/DATA.DIF", "x");
    keys("/SD");
    key_code(key::right);   // DATA.DIF, listed first
    type("\r");
    EXPECT_FALSE(exists("TAVOLK/DATA.DIF"));
    EXPECT_TRUE(exists("TAVOLK/data.dif"));
    type("/SDDATA.DIF\r");
    EXPECT_FALSE(exists("TAVOLK/data.dif"));

    // Two files that match a typed name ignoring case: neither is taken.
    write("TAVOLK/Twin.vcc", ">A1:(LL0)x\r\n");
    write("TAVOLK/tWIN.VCC", ">A1:(LL0)y\r\n");
    type("/SLTWIN\r");
    EXPECT_EQ(prompt_line(), "File non trovato");
    type("/SDTWIN.VCC\r");
    EXPECT_EQ(prompt_line(), "File non trovato !");
    EXPECT_TRUE(exists("TAVOLK/Twin.vcc"));
    EXPECT_TRUE(exists("TAVOLK/tWIN.VCC"));
}

// On a full disk or in a folder that takes no new file, the chooser offers the names from
// memory and the command shell keeps the screen in memory: Load, DIF import, Delete and the
// shell work.
TEST_F(StorageCommands, CommandsWorkWhenTheListingAndScreenCopyCannotBeWritten) {
    for (int way : {ENOSPC, EROFS, 0}) {   // 0: folders in the way of both files
        SCOPED_TRACE(way);
        write("TAVOLK/A.VCC", ">A1:(LL0)loaded\r\n");
        write("TAVOLK/B.DIF", one_label_dif("dif"));
        s.write_text(0, 0, "");
        s.write_text(0, 1, "");
        if (way != 0) {
            plat->files().set_fault_hook([way](const std::string&) { return way; });
        } else {
            fs::create_directories(dir.path() / "TAVOLK.VID");
            fs::create_directories(dir.path() / "VIDEO.VID");
        }
        keys("/SL");
        key_code(key::right);
        type("\r");
        EXPECT_EQ(s.text_at(0, 0), "LL0loaded");
        go(0, 1);
        keys("/S#L");
        key_code(key::right);
        type("\rR");
        EXPECT_EQ(s.text_at(0, 1), "LL0dif");
        keys("/SD");
        key_code(key::right);   // A.VCC
        type("\r");
        EXPECT_FALSE(exists("TAVOLK/A.VCC"));
        EXPECT_EQ(prompt_line(), "");

        const std::string sheet = screen_text().substr(0, 24 * 81);
        const int shells = plat->shells_run;
        type("/SC");
        EXPECT_EQ(plat->shells_run, shells + 1);
        EXPECT_EQ(screen_text().substr(0, 24 * 81), sheet);

        plat->files().set_fault_hook(nullptr);
        fs::remove_all(dir.path() / "TAVOLK.VID");
        fs::remove_all(dir.path() / "VIDEO.VID");
        EXPECT_FALSE(exists("TAVOLK.$$$"));
        EXPECT_FALSE(exists("VIDEO.$$$"));
    }
}

TEST_F(StorageCommands, FolderCommandAndItsEffectOnSaveAndLoad) {
    fs::create_directories(dir.path() / "MIEI");
    keys("/SM");
    then([&] {
        EXPECT_EQ(trim_right(row(1)), "C:");
        EXPECT_EQ(prompt_line(), "Percorso file .VCC:");
    });
    type(kEsc);   // nothing changes
    EXPECT_EQ(s.has_data_path, 0);
    type("/SSUNO\r");
    EXPECT_TRUE(exists("TAVOLK/UNO.VCC"));

    type("/SM\b\bMIEI\r");
    EXPECT_EQ(s.data_path, "MIEI");
    EXPECT_EQ(s.has_data_path, 1);
    EXPECT_EQ(prompt_line(), "Nuovo percorso: MIEI");
    type("/SSDUE\r");
    EXPECT_TRUE(exists("MIEI/DUE.VCC"));
    type("/SLUNO\r");
    EXPECT_EQ(prompt_line(), "File non trovato");

    type("/SM\b\b\b\bTAVOLK\r");   // the default folder again
    EXPECT_EQ(s.has_data_path, 0);
    type("/SLUNO\r");
    EXPECT_EQ(prompt_line(), "");

    s.data_path = "C:";
    type("/SM\r");   // Enter on the start text takes it: the run folder
    EXPECT_EQ(s.has_data_path, 1);
    type("/SSTRE\r");
    EXPECT_TRUE(exists("TRE.VCC"));

    init_new_sheet(s);   // a change of screen mode: the default folder, the text kept
    EXPECT_EQ(s.has_data_path, 0);
    EXPECT_EQ(s.data_path, "C:");
}

TEST_F(StorageCommands, ShellRestoresTheSheet) {
    type("\"Totale\r");
    s.sheet_name = "BUDGET";
    show_file_name(s);
    const std::string before = row(4);
    plat->on_run_shell = [&] {
        EXPECT_EQ(trim_right(row(1)), "DIGITARE 'EXIT' PER TORNARE");
        EXPECT_EQ(trim_right(row(2)), "");
        EXPECT_EQ(plat->screen().cursor_row(), 3);
        EXPECT_TRUE(exists("VIDEO.VID"));
        return true;
    };
    type("/SC");
    EXPECT_EQ(plat->shells_run, 1);
    EXPECT_EQ(row(4), before);
    EXPECT_EQ(trim_right(row(1)), "Totale");
    EXPECT_EQ(prompt_line(), "");
    EXPECT_EQ(status_line().find("BUDGET"), std::string::npos);
    EXPECT_EQ(read("VIDEO.VID").size(), 4007u);   // left in the current folder

    // The next chooser removes its own listing file only: the shell's screen image stays.
    write("OTHER.VID", "keep");
    write("TAVOLK/A.VCC", "");
    type("/SL" + kEsc + kEsc);
    EXPECT_EQ(read("VIDEO.VID").size(), 4007u);
    EXPECT_FALSE(exists("TAVOLK.VID"));
    EXPECT_EQ(read("OTHER.VID"), "keep");
}

// A second worksheet program in the same folder lists the names while this one's shell is
// open: the screen image the shell keeps is not the listing's to remove, and the sheet comes
// back whole when the shell ends.
TEST_F(StorageCommands, ShellOfOneProgramOutlastsAListingInAnother) {
    HeadlessPlatform other_plat(dir.path());
    auto other = std::make_unique<ProgramState>();
    other->plat = &other_plat;
    ASSERT_EQ(run([&] { start_program(*other); }), "");
    write("TAVOLK/A.VCC", "");
    type("\"Totale\r");
    const std::string before = row(1);
    plat->on_run_shell = [&] {
        other_plat.type("/SL" + kEsc + kEsc);
        EXPECT_EQ(run([&] { main_loop(*other); }), "");
        return true;
    };
    type("/SC");
    EXPECT_EQ(plat->shells_run, 1);
    EXPECT_EQ(prompt_line(), "");
    EXPECT_EQ(row(1), before);
    EXPECT_FALSE(exists("TAVOLK.VID"));
}

TEST_F(StorageCommands, ShellWithoutATerminalSaysSo) {
    plat->on_run_shell = [] { return false; };
    type("/SC");
    EXPECT_EQ(prompt_line(), "Terminale non disponibile (xterm)");
    EXPECT_EQ(row(3).substr(0, 5), "   \xb3 ");
}

TEST_F(StorageCommands, ShellStartsTheTerminalInTheRunFolder) {
    testing_support::StandInProgram xterm("xterm", "pwd > \"$(dirname \"$0\")/seen\"\n");
    plat->on_run_shell = [&] { return plat->Platform::run_interactive_shell(); };
    type("/SC");
    EXPECT_EQ(xterm.read("seen"), fs::canonical(dir.path()).string() + "\n");
    EXPECT_EQ(prompt_line(), "");

    const char* old = std::getenv("PATH");
    const std::string saved = old ? old : "";
    setenv("PATH", xterm.folder().c_str(), 1);
    fs::remove(fs::path(xterm.folder()) / "xterm");
    type("/SC");
    setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(prompt_line(), "Terminale non disponibile (xterm)");
}

// xterm ends with status 0 once the user's shell has ended, whatever that shell's status; any
// other end is its own failure (no display, no terminal device), told as a missing terminal.
TEST_F(StorageCommands, ATerminalThatFailsIsToldAsAMissingOne) {
    plat->on_run_shell = [&] { return plat->Platform::run_interactive_shell(); };
    const std::string missing = "Terminale non disponibile (xterm)";
    struct Case { const char* what; const char* script; std::string prompt; };
    const Case cases[] = {
        {"the shell ended", "exit 0\n", ""},
        {"a failure of its own", "exit 1\n", missing},
        {"killed", "kill -KILL $$\n", missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::StandInProgram xterm("xterm", c.script);
        type("/SC");
        EXPECT_EQ(prompt_line(), c.prompt);
        EXPECT_EQ(row(3).substr(0, 5), "   \xb3 ");   // the sheet is back
    }
}

// Keys that reach the sheet's window while the terminal runs (EXIT and Enter meant for the
// shell) are dropped: the sheet comes back with an empty key queue and the cell unchanged.
TEST_F(StorageCommands, KeysTypedIntoTheSheetWhileTheShellRunsAreDropped) {
    type("\"Totale\r");
    testing_support::StandInProgram xterm("xterm", "exit 0\n");
    plat->on_run_shell = [&] {
        plat->type("EXIT\r");   // into the sheet's key queue, while the terminal is open
        return plat->Platform::run_interactive_shell();
    };
    type("/SC");
    EXPECT_TRUE(plat->keys().empty());
    EXPECT_EQ(s.text_at(0, 0), "LL0Totale");
    EXPECT_EQ(trim_right(row(1)), "Totale");
    EXPECT_EQ(prompt_line(), "");
    type("\"Dopo\r");   // keys typed once the sheet is back are taken
    EXPECT_EQ(s.text_at(0, 0), "LL0Dopo");
}

TEST_F(StorageCommands, ShellEndsWhenTheScreenImageIsGone) {
    plat->on_run_shell = [&] {
        fs::remove(dir.path() / "VIDEO.VID");
        return true;
    };
    type("/SC");
    EXPECT_EQ(prompt_line(), "File non trovato !");
}

TEST_F(StorageCommands, ChooserListsSubfolders) {
    fs::create_directories(dir.path() / "TAVOLK" / "OLD.VCC");
    write("TAVOLK/NEW.VCC", ">A1:(LL0)new\r\n");
    keys("/SL");
    key_code(key::right);
    then([&] { EXPECT_EQ(trim_right(row(1)), "NEW.VCC"); });
    key_code(key::right);
    then([&] { EXPECT_EQ(trim_right(row(1)), "OLD.VCC"); });
    type(kEsc + kEsc);
}

}  // namespace
}  // namespace qm::testing_storage
