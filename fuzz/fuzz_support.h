// What the fuzz targets share: a run folder with the shipped files, a headless platform typing
// a script of keys, and runs of the three programs on it.  Each target defines
// LLVMFuzzerTestOneInput; libFuzzer drives it in the fuzzing build, replay_main.cpp replays
// the saved inputs of fuzz/regressions in the ordinary build.
//
// A fault is whatever ends a run other than the programs' own ways of ending: a crash, a
// sanitizer report, or an exception that is no run-time error (the key loop would turn it into
// a message; here it aborts so that the fuzzer sees it).
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/program_state.h"
#include "platform/platform.h"

namespace qm::fuzz {

// The run folder of this process: made once below the system's temporary folder and filled
// with the shipped settings, colour files, external-function list and screen images.
// Removed at the process's end.
const std::filesystem::path& run_folder();

// Writes bytes to a file of the run folder ("TAVOLK/F.VCC"), replacing it.
void put_file(const std::string& relative, const std::string& bytes);
// Puts a shipped file back as it was shipped.
void restore_shipped(const std::string& relative);

// The headless platform on the run folder (its keys typed with type and press, any number of
// them), on which a fault reaching the key loop aborts.  Outside programs are never started:
// each "runs" and gives 0.
class FuzzPlatform : public HeadlessPlatform {
public:
    FuzzPlatform();
    void program_fault(const std::exception& e) override;
};

// The worksheet program from its start-up until the keys run out or it ends.
void run_worksheet(FuzzPlatform& plat);
// The settings editor, the same way.
void run_settings_editor(FuzzPlatform& plat);
// The converter with its one typed name.
void run_converter_on(FuzzPlatform& plat);

}  // namespace qm::fuzz
