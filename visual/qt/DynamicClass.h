#pragma once
// lcCreateDynamicClass<T, P, F>: makes a control object of binding class T at run time together
// with its own framework control of class F, as a child of a parent of class P (list items, tree
// branches, popup items, shapes, check boxes, lists, photo images).
// Construction: a new F is created whose framework owner is the parent's framework control (or,
// in the second form, that of another visible object); T is built on the parent and the new
// control; the debug name is refreshed and the creation hook runs. Destruction: the destruction
// hook runs, the framework control is taken from its framework parent and destroyed (unless Qt
// already destroyed it with its owner), then T goes. The object itself belongs to whoever made it,
// as a rule its parent's owning list. UI thread only.
//
// sFrameworkTraits<F> says how an F is made under an owner and destroyed; the primary template
// covers widgets, the bindings of items (tree, list, menu) specialise it.
#include <QPointer>
#include <QWidget>
#include <string>
#include <type_traits>

#include "visual/VisibleBase.h"

template <typename F>
struct sFrameworkTraits {
  static_assert(std::is_base_of_v<QWidget, F>, "specialise sFrameworkTraits for non-widget controls");
  // The owner widget of a visible object, or nullptr.
  static QWidget* OwnerOf(const cVisibleBase* v) {
    return v && v->Platform() ? static_cast<QWidget*>(v->Platform()->Native()) : nullptr;
  }
  static F* Create(const cVisibleBase* owner) {
    QWidget* parent = OwnerOf(owner);
    F* control = new F(parent);
    if (parent) control->show();
    return control;
  }
  // What tells whether the control still exists.
  static QObject* Guard(F* control) { return control; }
  static void Destroy(F* control) { delete control; }
};

// Holds the new control so it exists before T is constructed on it.
template <typename F>
struct sDynamicControl {
  explicit sDynamicControl(F* c) : control(c), guard(sFrameworkTraits<F>::Guard(c)) {}
  F* control;
  QPointer<QObject> guard;
};

template <typename T, typename P, typename F>
class lcCreateDynamicClass : private sDynamicControl<F>, public T {
 public:
  // The framework owner is the parent's framework control (none when the parent is not valid).
  explicit lcCreateDynamicClass(P* parent)
      : sDynamicControl<F>(sFrameworkTraits<F>::Create(IsValid(parent) ? parent : nullptr)),
        T(parent, sDynamicControl<F>::control) {
    this->UpdateDebugName();
    this->CreationHook();
  }
  // The framework owner is `owner`'s framework control.
  lcCreateDynamicClass(P* parent, cVisibleBase* owner)
      : sDynamicControl<F>(sFrameworkTraits<F>::Create(owner)), T(parent, sDynamicControl<F>::control) {
    this->UpdateDebugName();
    this->CreationHook();
  }
  ~lcCreateDynamicClass() override {
    this->DestructionHook();
    if (this->guard) sFrameworkTraits<F>::Destroy(this->control);
  }

  i32 GetName(std::u16string& out) const override {
    out = u"Dynamic";
    out += T::ClassName();
    return static_cast<i32>(out.size());
  }

  F* Control() const { return this->guard ? this->control : nullptr; }
};
