// A record of what the host or the plug-in did, for tests and scripts to
// read back. Positions count every record since the last clear, so a
// position taken earlier still names the same record; only the newest
// records stay (the kept count), so a host that runs for a long time holds
// no more than that however many it writes: once full, each new record
// takes the oldest one's place.
#pragma once
#include <cstddef>
#include <deque>
#include <stdexcept>
#include <utility>
#include <vector>

namespace host {

template <class T> class RecordLog {
public:
    using value_type = T;
    using iterator = typename std::deque<T>::iterator;
    using const_iterator = typename std::deque<T>::const_iterator;
    using reverse_iterator = typename std::deque<T>::reverse_iterator;

    explicit RecordLog(size_t keep) : fKeep(keep == 0 ? 1 : keep) {}

    void push_back(T record) {
        if (fItems.size() >= fKeep) {
            fItems.pop_front();
            ++fDropped;
        }
        fItems.push_back(std::move(record));
    }
    // Records written since the last clear, the ones no longer kept included.
    size_t size() const { return fDropped + fItems.size(); }
    // Records written since the last clear and no longer kept: the oldest
    // one kept is at this position.
    size_t Dropped() const { return fDropped; }
    bool empty() const { return size() == 0; }
    // The record at a position, or null when there is none or it is no
    // longer kept.
    T* Find(size_t position) {
        return position >= fDropped && position - fDropped < fItems.size()
                   ? &fItems[position - fDropped]
                   : nullptr;
    }
    const T* Find(size_t position) const { return const_cast<RecordLog*>(this)->Find(position); }
    // The record at a position; one no longer kept throws std::out_of_range.
    const T& at(size_t position) const {
        if (const T* r = Find(position))
            return *r;
        throw std::out_of_range("record not kept");
    }
    T& at(size_t position) { return const_cast<T&>(std::as_const(*this).at(position)); }
    const T& operator[](size_t position) const { return at(position); }
    T& operator[](size_t position) { return at(position); }
    // The records kept, oldest first.
    iterator begin() { return fItems.begin(); }
    iterator end() { return fItems.end(); }
    const_iterator begin() const { return fItems.begin(); }
    const_iterator end() const { return fItems.end(); }
    reverse_iterator rbegin() { return fItems.rbegin(); }
    reverse_iterator rend() { return fItems.rend(); }
    T& back() { return fItems.back(); }
    const T& back() const { return fItems.back(); }
    const T& front() const { return fItems.front(); }
    std::vector<T> Kept() const { return {fItems.begin(), fItems.end()}; }
    void clear() {
        fItems.clear();
        fDropped = 0;
    }

private:
    std::deque<T> fItems;
    size_t fKeep;
    size_t fDropped = 0;
};

} // namespace host
