// The error handler: the message for each error number, and the files it gives up.
#include "app/error_handler.h"
#include "platform/number_text.h"
#include "tests/support/sheet_by_hand.h"

namespace qm::testing_app {
namespace {

using testing_support::StorageState;

using ErrorHandler = StorageState;

struct HandlerCase {
    int code;
    const char* prompt;
};

TEST_F(ErrorHandler, EveryErrorEndsTheCommandWithItsMessage) {
    const HandlerCase cases[] = {
        {53, "File non trovato !"}, {9, "Errore 9"},   {6, "Errore 6"},    {62, "Errore 62"},
        {5, "Errore 5"},            {76, "Errore 76"}, {258, "Errore 258"},
    };
    FileTable& files = plat->files();
    for (const HandlerCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "error " << c.code);
        files.open_file("ONE", FileMode::output, 1);
        files.open_file("TWO", FileMode::output, 2);
        plat->tones_.clear();
        s.prompt_text = "before";
        on_error_handler(s, RuntimeError(c.code, "test"));
        EXPECT_EQ(s.prompt_text, c.prompt);
        EXPECT_TRUE(plat->tones_.empty());
        // Files 1 and 2 are given up, their data not written.
        EXPECT_FALSE(files.is_open(1));
        EXPECT_FALSE(files.is_open(2));
        EXPECT_FALSE(exists("ONE"));
        files.close_all();
    }
}

}  // namespace
}  // namespace qm::testing_app
