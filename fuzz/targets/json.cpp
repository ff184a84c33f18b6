// JSON texts, read into a tree and written back.
#include <sstream>

#include "framework/foundation/JsonReader.h"
#include "framework/foundation/JsonWriter.h"
#include "fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A mutable copy, since the input is const and the reader is given a plain unsigned char
    // pointer.
    std::vector<unsigned char> text(data, data + size);
    Vilo::StructuredData tree;
    Vilo::StructuredData errors;
    Vilo::JsonReader reader;
    if (reader.Read(text.data(), unsigned(text.size()), &tree, &errors)) {
        std::ostringstream out;
        Vilo::JsonWriter(Vilo::JsonWriter::Pretty).Write(out, tree.Root());
        // What the writer makes reads back.
        std::string written = out.str();
        Vilo::StructuredData back;
        // Traps if the reader refuses the writer's own output. The two trees are not compared, so
        // a value that changed on the way would pass here.
        if (!Vilo::JsonReader().Read(reinterpret_cast<unsigned char*>(written.data()), unsigned(written.size()),
                                     &back, nullptr))
            __builtin_trap();
    }
    return 0;
}
