// Printer jobs: the private spool file that collects a job, its hand-over to the print spooler
// and the port's fallback file it goes to otherwise.
#pragma once
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace qm {

// A new private file of the system's temporary folder that collects a printer job, its name
// into spool; nullptr (errno set) when none can be made.
std::FILE* open_spool_file(std::filesystem::path& spool);

// The collected job goes to the spooler ("lp -o raw SPOOL", started in dir), else it is
// appended to the fallback file.  A spooler that has not ended within the limit counts as
// refusing the job: it is ended, with everything it started, before the job goes to the
// fallback file, so a job reported as refused is never printed as well.  The spool file never
// outlives the job, even when neither the spooler nor the fallback file took it.  True when the
// job was printed, or kept without a spooler to refuse it.  A link or a folder in place of the
// fallback file is never written through: the job is dropped and error 75 raised for `what`.
bool hand_over_print_job(const std::filesystem::path& spool, const std::filesystem::path& fallback,
                         const std::filesystem::path& dir, std::chrono::milliseconds limit,
                         const std::string& what);

}  // namespace qm
