// The error handler's cases: which one matches, what it changes and where the program goes on.
#include "app/error_handler.h"
#include "platform/number_text.h"
#include "tests/storage/storage_fixture.h"

namespace qm::testing_storage {
namespace {

using ErrorHandler = StorageState;

// One row of the table: the error code and the file operation under way, the place the handler
// must send the program back to, the prompt it must leave and how many tones it must sound.
struct HandlerCase {
    int code;
    ErrOp op;
    ResumeAt at;
    const char* prompt;   // nullptr: the prompt text is left alone
    int tones;
};

TEST_F(ErrorHandler, FirstMatchingCaseActs) {
    using R = ResumeAt;
    // Code 53 raised during extf_read goes back to the setup screen and leaves the prompt alone,
    // while with no operation it shows its own message; 62 gives the same numbered message either
    // way.
    const HandlerCase cases[] = {
        {53, ErrOp::extf_read, R::setup_screen, nullptr, 0},
        {9, ErrOp::extf_read, R::message_step, "Errore 9", 0},
        {53, ErrOp::none, R::message_step, "File non trovato !", 0},
        {6, ErrOp::none, R::message_step, "Errore 6", 0},
        {62, ErrOp::none, R::message_step, "Errore 62", 0},
        {62, ErrOp::extf_read, R::message_step, "Errore 62", 0},
        {5, ErrOp::none, R::message_step, "Errore 5", 0},
        {76, ErrOp::none, R::message_step, "Errore 76", 0},
        {258, ErrOp::none, R::message_step, "Errore 258", 0},
    };
    FileTable& files = plat->files();
    for (const HandlerCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "error " << c.code << " op " << static_cast<int>(c.op));
        // Both files are opened again before every case so that case's closing can be seen;
        // close_all afterwards clears whatever the case left open.
        files.open_file("ONE", FileMode::output, 1);
        files.open_file("TWO", FileMode::output, 2);
        plat->tones_.clear();
        s.prompt_text = "before";
        EXPECT_EQ(on_error_handler(s, RuntimeError(c.code, "test", c.op)), c.at);
        EXPECT_EQ(s.prompt_text, c.prompt ? c.prompt : "before");
        EXPECT_EQ(plat->tones_.size(), static_cast<size_t>(c.tones));
        if (c.at == R::message_step) {
            // Every message case frees files 1 and 2.
            EXPECT_FALSE(files.is_open(1));
            EXPECT_FALSE(files.is_open(2));
        }
        if (c.at == R::setup_screen) {
            EXPECT_FALSE(files.is_open(1));
        }
        files.close_all();
    }
}

}  // namespace
}  // namespace qm::testing_storage
