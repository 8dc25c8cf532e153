// The worksheet program on the headless platform: set up by hand as after the start-up
// (StorageState), or started for real and driven with keys (ProgramRun).
#pragma once
#include <filesystem>
#include <string>

#include "core/control.h"
#include "core/program_state.h"
#include "tests/support/headless_run.h"
#include "tests/support/sheet_setup.h"

namespace qm::testing_storage {

// The worksheet set up as after the start-up (80 x 25), without running the start-up.
class StorageState : public testing_support::HeadlessRun {
protected:
    StorageState() { fresh_sheet(); }
};

// The whole worksheet program on a run folder with the shipped settings and colour files
// and an empty "TAVOLK" folder.
class ProgramRun : public testing_support::HeadlessRun {
protected:
    ProgramRun() {
        shipped_files();
        std::filesystem::create_directories(dir.path() / "TAVOLK");
    }
};

}  // namespace qm::testing_storage
