// Sending and posting messages.
//
// One thread, one queue. SendMessage calls the window procedure directly; PostMessage queues.
#pragma once

#include "system/core/wintypes.h"

namespace sys {
// How often waiting for input looks for messages posted by other threads while some are expected
// (PostMessageFromThread, ExpectThreadPosts).
constexpr int kThreadPostPollMs = 5;
}  // namespace sys

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The one call another thread may make: the message joins the queue the next time the windows'
// thread looks at it. While ExpectThreadPosts has announced such posts (delta +1 when a worker
// starts that will post, -1 when it has ended), waiting for input looks again every
// sys::kThreadPostPollMs instead of waiting without limit.
void PostMessageFromThread(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void ExpectThreadPosts(int delta);
BOOL InSendMessage();
