// The content package reader: any bytes are either a package whose every asset can be read, or
// refused with one content error line. A package that was read, written again, reads back the
// same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/content.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rt::log::setSink([](rt::log::Level, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto package = rt::ContentPackage::fromBytes(rt::Bytes(data, data + size), "fuzz.pak", &error);
    if (!package) {
        if (error.rfind("content error: fuzz.pak: ", 0) != 0) std::abort();
        return 0;
    }
    std::vector<rt::PackageEntry> entries;
    for (const std::string& name : package->names()) {
        if (!package->has(name)) std::abort();
        entries.push_back({name, package->read(name)});
    }
    package->has("no such asset");
    rt::Bytes written;
    // Names our writer refuses (a "..", a backslash) may still come in a package made elsewhere.
    if (!rt::encodePackage(entries, written, &error)) return 0;
    auto again = rt::ContentPackage::fromBytes(std::move(written), "again.pak", &error);
    if (!again || again->names() != package->names()) std::abort();
    for (const rt::PackageEntry& e : entries)
        if (again->read(e.name) != e.bytes) std::abort();
    return 0;
}
