/*
 * Judges what was played by comparing counts: soundWindowNow notes how many sounds had started
 * when it is called, and checkSound later looks only at those numbered above that count. The words
 * must have passed isSoundExpectation first, since checkSound reads the key without testing that
 * it is there.
 */
#include "app/walkthrough_sound.h"

#include "platform/audio.h"
#include "platform/world.h"

namespace game {

bool isSoundExpectation(const std::vector<std::string>& w, std::string& problem) {
    problem.clear();
    if (w.empty() || w[0] != "sound") return false;
    if (w.size() < 2 || w.size() > 3 || (w.size() == 3 && w[2] != "audible" && w[2] != "silent"))
        problem = "expect sound takes a sound key, then optionally audible or silent";
    return true;
}

SoundWindow soundWindowNow(rt::World& world, int line) {
    // Without an audio system the count is 0, and checkSound then reports that nothing was played.
    const auto* audio = world.findSystem<rt::AudioSystem>();
    return {audio ? audio->playedCount() : 0, line};
}

std::string checkSound(rt::World& world, const std::vector<std::string>& w,
                       const SoundWindow& window) {
    const std::string& key = w[1];
    const std::string how = w.size() == 3 ? w[2] : "";
    const std::string since = window.line > 0 ? "since line " + std::to_string(window.line)
                                              : "since the walkthrough began";
    const auto* audio = world.findSystem<rt::AudioSystem>();
    std::vector<const rt::PlayedSound*> recent;
    bool forgotten = false;
    if (audio) {
        const auto& played = audio->played();
        // The list can hold fewer sounds than were started: with 10 before the window, 50 now and
        // 32 kept, 40 > 32 means that some of the window's sounds are gone.
        forgotten = audio->playedCount() - window.playedBefore > played.size();
        for (const rt::PlayedSound& p : played)
            if (p.number > window.playedBefore) recent.push_back(&p);
    }
    // Both end up true when the key was played on a muted source and on a heard one; "audible"
    // then holds and "silent" fails.
    bool heard = false, muted = false;
    std::string mutedOn;
    for (const rt::PlayedSound* p : recent) {
        if (p->clip != key) continue;
        if (p->audible) {
            heard = true;
        } else {
            muted = true;
            mutedOn = p->source;
        }
    }
    if (!heard && !muted) {
        if (recent.empty()) return "nothing was played " + since;
        std::string out = "not played " + since + "; played:";
        for (const rt::PlayedSound* p : recent)
            out += " \"" + p->clip + "\"" + (p->audible ? "" : " (silent)");
        if (forgotten) out += " (and older ones no longer remembered)";
        return out;
    }
    if (how == "audible" && !heard)
        return "played " + since + " but not heard: '" + mutedOn + "' was muted or at volume 0";
    if (how == "silent" && heard) return "played " + since + " and heard";
    return {};
}

}  // namespace game
