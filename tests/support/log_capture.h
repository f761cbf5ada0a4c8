// Collects log lines for the length of a test.
#pragma once

#include <string>
#include <vector>

#include "platform/log.h"

namespace testing_support {

// Installs its own log sink on construction and puts the previous one back on destruction, so
// nested captures must end in reverse order of creation. Error lines go to one list and lines of
// every other level to the second. The queries search what has been kept since construction or the
// last clear().
class LogCapture {
public:
    LogCapture() {
        m_previous = rt::log::setSink([this](rt::log::Level level, std::string_view line) {
            (level == rt::log::Level::Error ? m_errors : m_infos).emplace_back(line);
        });
    }
    ~LogCapture() { rt::log::setSink(std::move(m_previous)); }
    // The installed sink holds `this`, so the object must stay at one address while it lives.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& errors() const { return m_errors; }
    const std::vector<std::string>& infos() const { return m_infos; }
    /// Whether some error line contains every one of `parts`.
    bool hasError(std::initializer_list<std::string_view> parts) const {
        return has(m_errors, parts);
    }
    bool hasInfo(std::initializer_list<std::string_view> parts) const {
        return has(m_infos, parts);
    }
    void clear() {
        m_errors.clear();
        m_infos.clear();
    }

private:
    static bool has(const std::vector<std::string>& lines,
                    std::initializer_list<std::string_view> parts) {
        for (auto& l : lines) {
            bool all = true;
            // One line must hold all the parts, in any order.
            for (auto p : parts) all = all && l.find(p) != std::string::npos;
            if (all) return true;
        }
        return false;
    }
    rt::log::Sink m_previous;
    std::vector<std::string> m_errors, m_infos;
};

}  // namespace testing_support
