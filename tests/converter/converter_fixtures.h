// The sample files of tests/converter/fixtures.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace qm::testing_converter {

// The bytes of a sample file; a missing one fails the test.
inline std::string converter_fixture(const std::string& name) {
    std::ifstream in(std::filesystem::path(QM_SOURCE_DIR) / "tests/converter/fixtures" / name,
                     std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace qm::testing_converter
