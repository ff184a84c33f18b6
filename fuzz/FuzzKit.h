#pragma once

// What the fuzz targets share: one host for the whole run (temporary content
// and data roots, an application base over them) and the writing of an
// input as a content file, for readers that take a file.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "framework/app/ViloAppBase.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/testing/Testing.h"

namespace fuzz {

struct Host {
    Host() {
        hostkit::testing::Reset();
        hostkit::fs::testing::ForceRoots(roots.Content(), roots.Data());
    }

    hostkit::testing::TempRoots roots;
    Vilo::ViloAppBase app;

    // The full path of a content file.
    std::string Path(const std::string& name) const { return roots.Content() + "/" + name; }

    // Writes bytes as the content file name (folders made on first use; a
    // plain write, as fixtures need no durable one) and returns its full path.
    std::string Write(const std::string& name, const uint8_t* data, size_t size) const {
        if (!made_.count(name)) {
            roots.WriteContent(name, "");
            made_.insert(name);
        }
        std::ofstream(Path(name), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), std::streamsize(size));
        return Path(name);
    }
    std::string Write(const std::string& name, const std::string& bytes) const {
        return Write(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }

private:
    mutable std::set<std::string> made_;
};

// The host of the run, made on first use; its roots are removed at exit.
inline Host& TheHost() {
    static Host host;
    return host;
}

inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

} // namespace fuzz
