/*
 * Implements the timer table shared by all backends, with entries kept in a map by id. Arming sets
 * a due time from the clock plus the interval, and a sequence number that orders ties. nextDue
 * caches the earliest time until moved() marks it stale. fireDue fires due entries one at a time,
 * scanning the map again after each tick, so handlers may add, remove or change timers. The
 * changed_ callback tells the backend after each change that matters.
 */
#include "TimerScheduler.h"

#include <utility>

namespace platform {

TimerScheduler::TimerScheduler(std::function<std::int64_t()> clock, std::function<void()> changed)
    : clock_(std::move(clock)), changed_(std::move(changed)) {}

// Ids start at 1 and are never reused. A new timer is off with interval 0, so it cannot fire and
// the cache stays valid.
TimerScheduler::Id TimerScheduler::add(std::function<void()> tick) {
    const Id id = nextId_++;
    entries_[id].tick = std::move(tick);
    return id;
}

// Removing an unknown id does nothing. Only a real removal clears the cache and notifies.
void TimerScheduler::remove(Id id) {
    if (entries_.erase(id) != 0) {
        moved();
        changed_();
    }
}

void TimerScheduler::setTick(Id id, std::function<void()> tick) {
    // at() throws std::out_of_range for an unknown id, as do the setters and getters below.
    entries_.at(id).tick = std::move(tick);
}

void TimerScheduler::arm(Entry& entry) {
    entry.due = clock_() + entry.interval;
    // Two timers armed in the same millisecond fire in the order they were armed.
    entry.armedSeq = ++armSeq_;
    moved();
}

void TimerScheduler::setEnabled(Id id, bool enabled) {
    Entry& entry = entries_.at(id);
    if (entry.enabled == enabled) {
        return;  // enabling a running timer keeps its phase
    }
    entry.enabled = enabled;
    if (enabled) {
        arm(entry);
    }
    moved();
    changed_();
}

void TimerScheduler::setInterval(Id id, int intervalMs) {
    Entry& entry = entries_.at(id);
    if (entry.interval == intervalMs) {
        return;
    }
    // A negative interval is stored as 0, and canFire never lets an interval of 0 fire.
    entry.interval = intervalMs < 0 ? 0 : intervalMs;
    if (entry.enabled) {
        arm(entry);  // a changed interval restarts a running timer
    }
    moved();
    changed_();
}

bool TimerScheduler::enabled(Id id) const {
    return entries_.at(id).enabled;
}

int TimerScheduler::interval(Id id) const {
    return entries_.at(id).interval;
}

std::optional<std::int64_t> TimerScheduler::nextDue() const {
    if (!nextKnown_) {
        next_.reset();
        for (const auto& [id, entry] : entries_) {
            if (canFire(entry) && (!next_ || entry.due < *next_)) {
                next_ = entry.due;
            }
        }
        nextKnown_ = true;
    }
    return next_;
}

// Scans the whole map for the earliest due entry, with a lower armedSeq winning a tie, and reports
// its key through id.
TimerScheduler::Entry* TimerScheduler::dueEntry(std::int64_t now, Id& id) {
    Entry* best = nullptr;
    for (auto& [entryId, entry] : entries_) {
        if (!canFire(entry) || entry.due > now) {
            continue;
        }
        if (best == nullptr || entry.due < best->due ||
            (entry.due == best->due && entry.armedSeq < best->armedSeq)) {
            best = &entry;
            id = entryId;
        }
    }
    return best;
}

bool TimerScheduler::fireDue(std::int64_t now) {
    if (const auto next = nextDue(); !next || *next > now) {
        return false;
    }
    bool fired = false;
    Id id = 0;
    while (Entry* entry = dueEntry(now, id)) {
        // A timer that fell behind fires once and is next due one interval from now.
        entry->due += entry->interval;
        if (entry->due <= now) {
            entry->due = now + entry->interval;
        }
        // While inTick is set, canFire is false, so neither this loop nor a nested loop run by the
        // handler fires this timer again.
        entry->inTick = true;
        moved();
        fired = true;
        auto tick = entry->tick;  // the handler may replace or destroy its own timer
        if (tick) {
            tick();
        }
        // The entry is looked up again by id because the handler may have removed it, which leaves
        // the pointer dangling.
        if (auto it = entries_.find(id); it != entries_.end()) {
            it->second.inTick = false;
            moved();
        }
    }
    if (fired) {
        changed_();
    }
    return fired;
}

}  // namespace platform
