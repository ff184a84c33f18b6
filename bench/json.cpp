// JSON parsing and writing: our reader and writer against nlohmann::json,
// RapidJSON and simdjson on the same document, a server reply of about 100 KB.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <simdjson.h>
#include <sstream>
#include <string>
#include <vector>

#include "bench/Ratios.h"
#include "framework/foundation/JsonReader.h"
#include "framework/foundation/JsonWriter.h"

namespace {

// A reply shaped like the services': an object holding a list of records
// with strings, integers, numbers, booleans and a nested list each.
const std::string& Document() {
    static const std::string text = [] {
        std::string doc = "{\"status\": \"ok\", \"serverTime\": 1700000000123, \"items\": [";
        for (int i = 0; i < 700; ++i) {
            if (i > 0) doc += ",";
            doc += "{\"id\": " + std::to_string(100000 + i) + ", \"name\": \"item name " + std::to_string(i) +
                   " \\u00e9\\n\", \"price\": " + std::to_string(i * 0.37) +
                   ", \"active\": " + (i % 3 ? "true" : "false") + ", \"tags\": [\"a\", \"bb\", \"ccc\"], " +
                   "\"extra\": null, \"score\": -" + std::to_string(i * 1.5e-3) + "}";
        }
        doc += "]}";
        return doc;
    }();
    return text;
}

void BM_JsonReader(benchmark::State& state) {
    const std::string& doc = Document();
    Vilo::StructuredData tree;
    Vilo::JsonReader reader;
    for (auto _ : state) {
        // The text is decoded in place, so each parse starts from a fresh copy
        // in the tree's own area, as callers do.
        Vilo::Buffer* area = tree.GetBufferForTextRead();
        area->SetData(reinterpret_cast<unsigned char*>(const_cast<char*>(doc.data())), static_cast<int>(doc.size()));
        if (!reader.Read(area, &tree, nullptr)) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(tree.Root());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}
BENCHMARK(BM_JsonReader);

void BM_NlohmannParse(benchmark::State& state) {
    const std::string& doc = Document();
    for (auto _ : state) {
        nlohmann::json value = nlohmann::json::parse(doc);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}
BENCHMARK(BM_NlohmannParse);

// RapidJSON's DOM parse: strings copied into the document's own pool.
void BM_RapidJsonParse(benchmark::State& state) {
    const std::string& doc = Document();
    rapidjson::Document value;
    for (auto _ : state) {
        value.Parse(doc.c_str());
        if (value.HasParseError()) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(value.IsObject());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}
BENCHMARK(BM_RapidJsonParse);

// RapidJSON's in-place parse: strings decoded into the text, which is copied
// afresh for each parse as ours is.
void BM_RapidJsonParseInSitu(benchmark::State& state) {
    const std::string& doc = Document();
    std::vector<char> text;
    rapidjson::Document value;
    for (auto _ : state) {
        text.assign(doc.begin(), doc.end());
        text.push_back(0);
        value.ParseInsitu(text.data());
        if (value.HasParseError()) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(value.IsObject());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}
BENCHMARK(BM_RapidJsonParseInSitu);

// simdjson's DOM parse, the parser (and its buffers) kept across parses.
void BM_SimdJsonParse(benchmark::State& state) {
    const simdjson::padded_string doc(Document());
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element value;
        if (parser.parse(doc).get(value) != simdjson::SUCCESS) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(value.is_object());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}
BENCHMARK(BM_SimdJsonParse);

void BM_JsonWriter(benchmark::State& state) {
    const std::string& doc = Document();
    Vilo::StructuredData tree;
    Vilo::Buffer* area = tree.GetBufferForTextRead();
    area->SetData(reinterpret_cast<unsigned char*>(const_cast<char*>(doc.data())), static_cast<int>(doc.size()));
    Vilo::JsonReader().Read(area, &tree, nullptr);
    Vilo::JsonWriter writer(Vilo::JsonWriter::Compact);
    for (auto _ : state) {
        std::ostringstream out;
        writer.Write(out, tree.Root());
        benchmark::DoNotOptimize(out.str().size());
    }
}
BENCHMARK(BM_JsonWriter);

void BM_NlohmannDump(benchmark::State& state) {
    const nlohmann::json value = nlohmann::json::parse(Document());
    for (auto _ : state) {
        std::string text = value.dump();
        benchmark::DoNotOptimize(text.size());
    }
}
BENCHMARK(BM_NlohmannDump);

} // namespace

const bool kRatiosShown = qv3bench::ShowRatios({{"BM_JsonReader", "BM_NlohmannParse"},
                                                {"BM_JsonReader", "BM_RapidJsonParse"},
                                                {"BM_JsonReader", "BM_RapidJsonParseInSitu"},
                                                {"BM_JsonReader", "BM_SimdJsonParse"},
                                                {"BM_JsonWriter", "BM_NlohmannDump"}});
