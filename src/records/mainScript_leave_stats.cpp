// The statistics' page of leaves: for one player name at a time, the figures of the ball log
// and a bar per leave met most (the share converted in games), with practice beside it.
#include "match/mainScript.h"

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/ui/catalogue.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "records/ball_log.h"
#include "records/leave_stats.h"

#include <algorithm>
#include <cmath>

namespace {
// The test on tries keeps the -1 that value() gives for no tries out of the text. Two made of
// three is 66.67, shown as "67%".
std::string percent(const records::Rate& rate, const std::string& none) {
    return rate.tries ? std::to_string(static_cast<int>(std::lround(100.0 * rate.value()))) + "%" : none;
}
} // namespace

void mainScript::onClickLeaveStats() {
    // The page opens on the first player's name, or the first name the log knows.
    const std::vector<std::string> names = records::ballLogOf(engine()).players();
    // A name the log does not hold falls back to index 0, even when the log is empty;
    // showLeaveStats copes with that case. The page is filled before the switch to it.
    const auto it = std::find(names.begin(), names.end(), playerNames[0]);
    leaveStatsPlayer_ = it != names.end() ? static_cast<size_t>(it - names.begin()) : 0;
    showLeaveStats();
    switchScreen(std::string(screens::kLeaveStats));
}

void mainScript::onClickLeaveStatsPlayer(int step) {
    const size_t count = records::ballLogOf(engine()).players().size();
    // With no names there is nothing to step through, and the remainder below would divide by
    // zero.
    if (count == 0) return;
    const long next = static_cast<long>(leaveStatsPlayer_) + step;
    // The remainder of a negative number is negative in C++, so count is added and the remainder
    // taken again. With 3 names, a step of -1 from index 0 gives -1, then 2, the last name; a step
    // of 1 from index 2 gives 3, then 0.
    leaveStatsPlayer_ = static_cast<size_t>((next % static_cast<long>(count) + static_cast<long>(count)) %
                                            static_cast<long>(count));
    showLeaveStats();
}

void mainScript::backToStats() {
    switchScreen(std::string(screens::kStats));
}

// Rebuilds the whole page from the log at each call, so it serves opening the page, stepping to
// another name and the reset alike.
void mainScript::showLeaveStats() {
    records::BallLog& log = records::ballLogOf(engine());
    const std::vector<std::string> names = log.players();
    const std::string none = pv::tr(engine(), "leaveStats.none");
    const bool any = !names.empty();
    // The stored index can be past the end once the log has been cleared or holds fewer names, so
    // it is clamped here. The test of any comes first because size() - 1 would wrap on an empty
    // list.
    const std::string name = any ? names[std::min(leaveStatsPlayer_, names.size() - 1)] : std::string();
    const records::PlayerFigures f = records::playerFigures(log.rows(name), name);
    leaveStatsPlayerText->setText(name);
    leaveStatsEmptyObj->setActive(!any);
    const double average = f.firstBallAverage();
    char averageText[16];
    std::snprintf(averageText, sizeof averageText, "%.1f", average);
    leaveStatsFiguresText->setText(
        any ? pv::tr(engine(), "leaveStats.figures",
                     {average < 0 ? none : std::string(averageText), percent(f.strikes, none),
                      percent(f.spares, none), percent(f.singlePin, none), percent(f.splits, none)})
            : std::string());

    // The leaves met most in games, then the practised leaves they leave out, which may take the
    // places of the least met (the games keep at least kGameRows).
    constexpr size_t kGameRows = 5;
    // These rows carry an empty Rate, so their bar has no length and their value reads as none.
    // Their practice figure is looked up again when the bar is filled.
    std::vector<records::LeaveFigure> practisedOnly;
    for (const records::LeaveFigure& p : f.practice)
        if (std::none_of(f.leaves.begin(), f.leaves.end(),
                         [&](const records::LeaveFigure& r) { return r.leave == p.leave; }))
            practisedOnly.push_back({p.leave, {}});
    const size_t bars = leaveStatsBars.size();
    // With 8 bars, 8 game leaves and 2 practised-only ones, max(5, 6) keeps 6 game rows and leaves
    // 2 places. With 6 practised-only ones, max(5, 2) keeps 5 and leaves 3. The inner min stops
    // the unsigned subtraction from wrapping when there are more practised leaves than bars.
    const size_t gameRows =
        std::min(f.leaves.size(), std::max(kGameRows, bars - std::min(bars, practisedOnly.size())));
    std::vector<records::LeaveFigure> rows(f.leaves.begin(), f.leaves.begin() + static_cast<long>(gameRows));
    // practisedOnly keeps the order of f.practice, most tried first, so the least practised are
    // the ones that find no place.
    for (const records::LeaveFigure& p : practisedOnly)
        if (rows.size() < bars) rows.push_back(p);
    for (size_t i = 0; i < leaveStatsBars.size(); ++i) {
        LeaveBar& bar = leaveStatsBars[i];
        const bool shown = i < rows.size();
        bar.node->setActive(shown);
        if (!shown) continue;
        const records::LeaveFigure& row = rows[i];
        bar.leave->setText(records::leaveName(row.leave));
        // A leave with no game tries has the value -1, which would give the fill a negative width;
        // max makes it 0. Three made of four fills 0.75 of the track.
        const double share = std::max(0.0, row.rate.value());
        bar.fill->sizeDelta.x = static_cast<float>(share) * bar.trackWidth;
        bar.value->setText(
            row.rate.tries ? std::to_string(row.rate.made) + "/" + std::to_string(row.rate.tries) : none);
        // Starts empty for each bar, so a leave that was never practised clears the label the bar
        // may still hold from another player.
        records::Rate practised;
        for (const records::LeaveFigure& p : f.practice)
            if (p.leave == row.leave) practised = p.rate;
        bar.practice->setText(practised.tries ? pv::tr(engine(), "leaveStats.practice",
                                                       {percent(practised, none) + " (" +
                                                        std::to_string(practised.tries) + ")"})
                                              : std::string());
    }
}
