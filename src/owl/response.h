// Response tables: how a class binds message numbers to its response methods.
//
// Every class derived from TWindowsObject may keep one table, plain data next to the class:
//
//   class TPictureWindow : public TGenericPicWindow {
//       ...
//       void WMMDIActivate(TMessage& msg);
//       DECLARE_RESPONSE_TABLE(TPictureWindow);
//   };
//   DEFINE_RESPONSE_TABLE(TPictureWindow, TGenericPicWindow,
//       owl::Respond<&TPictureWindow::WMMDIActivate>(WM_MDIACTIVATE));
//
// A number is looked up in the object's own class table first, then in its base classes'
// tables; the first match answers. Numbers:
//   - a window message under its own number (below ID_FIRST);
//   - a notification from the control with id n under ID_FIRST + n (answered by the parent);
//   - a notification code c under NF_FIRST + c (answered by the control object itself);
//   - a menu or accelerator command n under CM_FIRST + n.
// What no table answers goes to the window's default procedure.
#pragma once

#include <span>

#include "owl/tmessage.h"

constexpr UINT WM_FIRST = 0x0000;
constexpr UINT ID_FIRST = 0x8000;
constexpr UINT NF_FIRST = 0x9000;
constexpr UINT CM_FIRST = 0xA000;

class TWindowsObject;

namespace owl {

// Calls one response method on an object of the class that declared it.
using TResponseCall = void (*)(TWindowsObject& object, TMessage& msg);

struct TResponseEntry {
    UINT Number;
    TResponseCall Call;
};

// One class's table and the table of its base class (null for the root).
struct TResponseTable {
    const TResponseTable* Base;
    std::span<const TResponseEntry> Entries;

    // The entry answering number in this table or a base table, or null.
    const TResponseEntry* Find(UINT number) const {
        for (const TResponseTable* t = this; t != nullptr; t = t->Base) {
            for (const TResponseEntry& e : t->Entries) {
                if (e.Number == number) {
                    return &e;
                }
            }
        }
        return nullptr;
    }
};

template <class M>
struct ResponseClass;
template <class T>
struct ResponseClass<void (T::*)(TMessage&)> {
    using type = T;
};

// Binds number to the response method Member of class T (T derives from TWindowsObject):
//   owl::Respond<&TMainWindow::CMFileOpen>(CM_FIRST + 24332)
// The table of T is only ever searched for objects of class T or a class derived from it, so
// the one downcast below is always right.
template <auto Member>
constexpr TResponseEntry Respond(UINT number) {
    using T = typename ResponseClass<decltype(Member)>::type;
    return TResponseEntry{number, [](TWindowsObject& object, TMessage& msg) {
                              (static_cast<T&>(object).*Member)(msg);
                          }};
}

}  // namespace owl

// In a public section of the class body: declares the class's table and hooks it into the
// lookup. A class without responses of its own simply has no table.
#define DECLARE_RESPONSE_TABLE(cls)                                  \
    static const ::owl::TResponseTable& ClassResponseTable();        \
    const ::owl::TResponseTable& GetResponseTable() const override { \
        return ClassResponseTable();                                 \
    }                                                                \
    static_assert(true, "DECLARE_RESPONSE_TABLE needs a semicolon")

// In one source file: the class's entries, made with owl::Respond, falling back to base's table.
#define DEFINE_RESPONSE_TABLE(cls, base, ...)                                           \
    const ::owl::TResponseTable& cls::ClassResponseTable() {                            \
        static constexpr ::owl::TResponseEntry entries[] = {__VA_ARGS__};               \
        static const ::owl::TResponseTable table{&base::ClassResponseTable(), entries}; \
        return table;                                                                   \
    }
