// Localization text resources: parsing, lookup and reading by language code.
#include "platform/texts.h"

#include <cctype>
#include <mutex>

#include "platform/content.h"
#include "platform/data_file.h"
#include "platform/log.h"

namespace rt {

namespace {

// Code points with the Unicode White_Space property.
bool isWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// Decodes the code point that starts at `s[i]`, answering its length in bytes; 0 when the
// bytes there are not well-formed UTF-8 (they are then never white space).
std::size_t decodeAt(std::string_view s, std::size_t i, char32_t& c) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    unsigned char lead = b(0);
    std::size_t n = lead < 0x80         ? 1
                    : (lead >> 5) == 6  ? 2
                    : (lead >> 4) == 14 ? 3
                    : (lead >> 3) == 30 ? 4
                                        : 0;
    if (n == 0 || i + n > s.size()) return 0;
    c = n == 1 ? lead : n == 2 ? lead & 0x1F : n == 3 ? lead & 0x0F : lead & 0x07;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(k) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (b(k) & 0x3F);
    }
    return n;
}

std::string_view trimFront(std::string_view s) {
    char32_t c = 0;
    while (!s.empty()) {
        std::size_t n = decodeAt(s, 0, c);
        if (n == 0 || !isWhiteSpace(c)) break;
        s.remove_prefix(n);
    }
    return s;
}

std::string_view trimBack(std::string_view s) {
    while (!s.empty()) {
        // Step back to the first byte of the last code point (at most 4 bytes).
        std::size_t start = s.size() - 1;
        while (start > 0 && s.size() - start < 4 &&
               (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80)
            --start;
        char32_t c = 0;
        std::size_t n = decodeAt(s, start, c);
        if (n != s.size() - start || !isWhiteSpace(c)) break;
        s.remove_suffix(n);
    }
    return s;
}

std::string_view trim(std::string_view s) {
    return trimBack(trimFront(s));
}

// Replaces every backslash-n pair by a line break, left to right.
std::string expandLineBreaks(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Whether `s` is well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool isUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto lead = static_cast<unsigned char>(s[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t n = 0;
        char32_t min = 0;
        if ((lead >> 5) == 6) {
            n = 2;
            min = 0x80;
        } else if ((lead >> 4) == 14) {
            n = 3;
            min = 0x800;
        } else if ((lead >> 3) == 30) {
            n = 4;
            min = 0x10000;
        } else {
            return false;
        }
        char32_t c = 0;
        if (decodeAt(s, i, c) != n || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        i += n;
    }
    return true;
}

bool isResourceName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    return true;
}

}  // namespace

TextTable TextTable::parse(std::string_view text, std::string_view file) {
    TextTable table;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::size_t lineNumber = 0;
    std::size_t pos = 0;
    // Lines that are not UTF-8 are reported once, at the first of them, with their number.
    std::size_t firstBadLine = 0;
    std::size_t badLines = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // A CR LF pair ends one line, not two, so that line numbers in errors match editors.
        pos = end + ((end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ? 2 : 1);
        ++lineNumber;

        while (!line.empty() && static_cast<unsigned char>(line.front()) < 32)
            line.remove_prefix(1);
        if (line.empty() || line.starts_with("//")) continue;
        if (line.size() > kMaxLineBytes) {
            // No text of the game comes near this; a line this long is a broken file, and
            // drawing it would stall the frame.
            log::contentError(file, "line " + std::to_string(lineNumber), "text",
                              "line of " + std::to_string(line.size()) + " bytes is longer than " +
                                  std::to_string(kMaxLineBytes) + "; skipped");
            continue;
        }
        if (!isUtf8(line) && badLines++ == 0) firstBadLine = lineNumber;
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view key = trim(line.substr(0, eq));
        std::size_t textStart = line.find_first_not_of('=', eq);
        if (textStart == std::string_view::npos) continue;  // nothing after the '=' signs
        if (key.empty()) {
            log::contentError(file, "line " + std::to_string(lineNumber), "key",
                              "no key before '='");
            continue;
        }
        table.m_texts.insert_or_assign(std::string(key),
                                       expandLineBreaks(trim(line.substr(textStart))));
    }
    if (badLines > 0)
        log::contentError(file, "line " + std::to_string(firstBadLine), "text",
                          "not UTF-8 (" + std::to_string(badLines) +
                              (badLines == 1 ? " line" : " lines") +
                              " in all); their keys may not be found");
    return table;
}

const std::string* TextTable::find(std::string_view key) const {
    auto it = m_texts.find(key);
    return it == m_texts.end() ? nullptr : &it->second;
}

std::string TextTable::get(std::string_view key) const {
    std::string mobile(key);
    mobile += " Mobile";
    if (const std::string* t = find(mobile)) return *t;
    if (const std::string* t = find(key)) return *t;
    return std::string(key);
}

TextResources::TextResources() : m_folder(dataDir() / "texts") {}

TextResources::TextResources(std::filesystem::path folder) : m_folder(std::move(folder)) {}

std::optional<std::string> TextResources::read(std::string_view name) const {
    // The name may come from the store (the language), so it is quoted as an excerpt.
    if (!isResourceName(name)) {
        log::contentError(m_folder.string(), log::excerpt(name), "name",
                          "not a text resource name (letters, digits, '-' and '_' only)");
        return std::nullopt;
    }
    std::string fileName(name);
    fileName += kExtension;
    const std::filesystem::path path = m_folder / fileName;
    const std::string shown = (m_folder / log::excerpt(fileName)).string();
    std::string bytes, error;
    switch (readDataFile(path, bytes, error)) {
        case DataRead::Ok:
            return bytes;
        case DataRead::Missing:
            log::contentError(shown, "", "file", "no such text resource");
            break;
        case DataRead::Failed:
            log::contentError(shown, "", "file", "text resource cannot be read: " + error);
            break;
    }
    return std::nullopt;
}

std::optional<TextTable> TextResources::load(std::string_view name) const {
    std::optional<std::string> bytes = read(name);
    if (!bytes) return std::nullopt;
    std::string fileName(name);
    fileName += kExtension;
    return TextTable::parse(*bytes, (m_folder / fileName).string());
}

namespace {

std::mutex& textLanguageMutex() {
    static std::mutex m;
    return m;
}

std::string& textLanguageValue() {
    static std::string code;
    return code;
}

}  // namespace

void setTextLanguage(std::string_view code) {
    std::lock_guard lock(textLanguageMutex());
    textLanguageValue() = code;
}

std::string textLanguage() {
    std::lock_guard lock(textLanguageMutex());
    return textLanguageValue();
}

}  // namespace rt
