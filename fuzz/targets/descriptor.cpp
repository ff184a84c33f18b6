// Descriptor files: commands parsed into lists, with defines resolved.
#include "framework/foundation/DescParser.h"
#include "fuzz/FuzzKit.h"

namespace {

// Resolves every command's values, as command handlers do.
class Resolver : public Vilo::DescParser {
public:
    ~Resolver() override {
        for (auto& define : defines) delete define.second;
    }
    // Resolves the values on duplicates: params is const, but its elements are pointers, so
    // GetValues could otherwise change the parser's own elements. The return is true even when
    // resolving fails, so a bad value does not reject the command.
    bool HandleCommand(const Vilo::ListDataElement& params) override {
        Vilo::ListDataElement values;
        Vilo::ListDataElement copy;
        for (Vilo::DataElement* element : params.elements) copy.elements.push_back(element->Duplicate());
        const bool resolved = GetValues(&copy, &values);
        if (resolved) DataElementToString(&values, true);
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name = fuzz::TheHost().Write("fuzz.txt", data, size);
    Resolver plain;
    plain.LoadDescriptor(name);
    Resolver buffered;
    // A second Resolver, so defines from the first load cannot affect this one.
    buffered.LoadDescriptorBuffered(name);
    return 0;
}
