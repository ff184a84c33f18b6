// resgen: makes the game's resource table and the manifest from the
// resource list.
//
//   resgen <table header> <manifest> <list file>...
//
// A bad list fails naming the file and line; the outputs are rewritten only
// when their text changes, so an unchanged list rebuilds nothing.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/contentgen/ResourceList.h"

namespace {

bool WriteIfChanged(const std::string& path, const std::string& text)
{
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream old;
        old << in.rdbuf();
        if (in && old.str() == text)
            return true;
    }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary);
        out << text;
        if (!out)
            return false;
    }
    std::filesystem::rename(temp, path);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <table header> <manifest> <list file>...\n", argv[0]);
        return 2;
    }
    contentgen::ResourceList list;
    std::string error;
    if (!contentgen::ReadResourceList({argv + 3, argv + argc}, &list, &error)) {
        std::fprintf(stderr, "resgen: %s\n", error.c_str());
        return 1;
    }
    if (!WriteIfChanged(argv[1], contentgen::WriteTable(list))
        || !WriteIfChanged(argv[2], contentgen::WriteManifest(list))) {
        std::fprintf(stderr, "resgen: cannot write the outputs\n");
        return 1;
    }
    return 0;
}
