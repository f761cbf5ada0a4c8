// Localization text resources: one UTF-8 file per language code, "<code>.txt" in the data
// folder's "texts" folder, read into a table of texts by key.
//
// Format, line by line:
// - Lines end at a line feed or a carriage return. Control characters (bytes below 32, such as
//   tabs) at the start of a line are skipped, and then empty lines are skipped too. A UTF-8 byte
//   order mark at the very start of the file is ignored.
// - A line that begins with "//" (after those control characters) is a comment. Blanks are not
//   skipped first: "  // x=y" is the entry "// x".
// - Every other line is cut at its first "=": the key is the part before it, the text is the rest
//   after that "=" and after any further "=" directly following it. Both are trimmed of Unicode
//   white space at both ends. A line without "=", or with nothing at all after those "=" signs,
//   is no entry; "key= " gives the key an empty text. A line whose key is empty is outside the
//   format: it is logged and skipped.
// - A line longer than TextTable::kMaxLineBytes is logged and skipped. Lines that are not UTF-8
//   are read as they are and logged (the first such line, and how many there are).
// - In a text, each backslash followed by n becomes a line break.
// - When a key occurs twice, the later line wins.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

/// The texts of one language, by key.
class TextTable {
public:
    /// The longest line read, in bytes; longer ones are outside the format.
    static constexpr std::size_t kMaxLineBytes = 64 * 1024;

    /// Reads a text resource. `file` names it in the content errors of lines outside the format.
    static TextTable parse(std::string_view utf8, std::string_view file = {});

    /// The text shown for `key`: that of key + " Mobile" when the table holds it, else that of
    /// the key, else the key itself.
    std::string get(std::string_view key) const;
    /// The text stored under exactly `key`, or nullptr.
    const std::string* find(std::string_view key) const;

    bool empty() const { return m_texts.empty(); }
    std::size_t size() const { return m_texts.size(); }
    /// Every entry, in key order.
    const std::map<std::string, std::string, std::less<>>& entries() const { return m_texts; }

private:
    std::map<std::string, std::string, std::less<>> m_texts;
};

/// The text resources in one folder, named by language code.
class TextResources {
public:
    /// The language codes of the game, in the order of the language buttons.
    static constexpr std::array<std::string_view, 4> kLanguages = {"zh-Hans", "en", "jap",
                                                                   "tw-Hans"};
    /// The file name extension of text resources.
    static constexpr std::string_view kExtension = ".txt";

    /// Resources in dataDir()/"texts".
    TextResources();
    explicit TextResources(std::filesystem::path folder);

    const std::filesystem::path& folder() const { return m_folder; }

    /// The bytes of the resource `name`, or nullopt (logged) when there is no such resource. The
    /// name comes from stored settings, so only letters, digits, '-' and '_' are accepted: any
    /// other name is refused (logged) and never becomes a path.
    std::optional<std::string> read(std::string_view name) const;
    /// The resource `name` read into a table; nullopt (logged) when there is no such resource.
    std::optional<TextTable> load(std::string_view name) const;

private:
    std::filesystem::path m_folder;
};

/// The language the interface texts are drawn in ("zh-Hans", "en", "jap", "tw-Hans"; empty until
/// one is set): it picks the Chinese or Japanese forms of the CJK font and the line-breaking
/// rules. Set by the game whenever its language changes; read by the renderers.
void setTextLanguage(std::string_view code);
std::string textLanguage();

}  // namespace rt
