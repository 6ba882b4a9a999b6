/*
 * A single process-wide queue hands input records on in the order they were posted; nothing here
 * locks it.
 */
#include "system/core/input.h"

#include <deque>

namespace sys {

namespace {
std::deque<InputEvent>& Queue() {
    static std::deque<InputEvent> queue;
    return queue;
}
}  // namespace

void PostInput(const InputEvent& e) {
    Queue().push_back(e);
}

bool TakeInput(InputEvent* e) {
    // An empty queue leaves *e untouched.
    if (Queue().empty()) {
        return false;
    }
    *e = Queue().front();
    Queue().pop_front();
    return true;
}

bool HaveInput() {
    return !Queue().empty();
}

void ClearInput() {
    Queue().clear();
}

}  // namespace sys
