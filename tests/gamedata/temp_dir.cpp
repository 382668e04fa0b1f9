/*
 * Makes a uniquely named folder on construction, writes files below it on request and deletes the
 * whole tree on destruction; a free function reads a file back as raw bytes.
 */
#include "gamedata/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

TempDir::TempDir() {
    std::string base = std::filesystem::temp_directory_path().string() + "/orvella-test-XXXXXX";
    // mkdtemp fills in the X's inside base itself, so base holds the real name only after this
    // call.
    if (!::mkdtemp(base.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = base;
}

TempDir::~TempDir() {
    std::error_code ec;
    // With ec, a filesystem error does not throw out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::path p = std::filesystem::path(path_) / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
