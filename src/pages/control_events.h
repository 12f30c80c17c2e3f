// control_events.h
//
// TControlEvents: what gives each kind of embedded control read from a
// stored page its handlers (stored pages carry none). The page loader calls
// it for every control after a load; each kind of control registers its own
// handler, from its own file, with one line:
//
//   events.For<TtqHotImage>([this](TtqHotImage& image) { AttachPictureEvents(image); });
//   events.ForClass(QStringLiteral("TorvButtonPanel"), [this](rv::TRVControl& c) { c.OnDblClick = ...; });
//
// Handlers run in the order they were registered; a control of a kind
// nobody registered is left as it was read. A plain function assigned to it
// (older code that chains the previous value by hand) becomes a handler for
// every control and replaces what was registered before.
#pragma once

#include <QString>

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/richview/rvcontrol.h"

namespace zeruzi {

class TControlEvents {
 public:
  using THandler = std::function<void(rv::TRVControl&)>;

  TControlEvents() = default;
  template <class F, std::enable_if_t<!std::is_same_v<std::decay_t<F>, TControlEvents> &&
                                          std::is_invocable_v<F&, rv::TRVControl&>,
                                      int> = 0>
  TControlEvents(F handler) {  // NOLINT: a plain handler converts, as before the registry
    ForEveryControl(THandler(std::move(handler)));
  }

  // The handler for controls whose ClassName() is className.
  void ForClass(const QString& className, THandler handler) {
    if (handler) FHandlers.push_back({className, std::move(handler)});
  }
  // The handler for controls of class T (or derived from it).
  template <class T, class F>
  void For(F handler) {
    FHandlers.push_back({QString(), [h = std::move(handler)](rv::TRVControl& control) {
                           if (auto* typed = dynamic_cast<T*>(&control)) h(*typed);
                         }});
  }
  // The handler for every control.
  void ForEveryControl(THandler handler) {
    if (handler) FHandlers.push_back({QString(), std::move(handler)});
  }

  explicit operator bool() const { return !FHandlers.empty(); }
  // Runs the handlers that apply to control, in registration order.
  void operator()(rv::TRVControl& control) const {
    const QString name = control.ClassName();
    for (const auto& [className, handler] : FHandlers)
      if (className.isEmpty() || className == name) handler(control);
  }

 private:
  std::vector<std::pair<QString, THandler>> FHandlers;  // an empty class name: every control
};

}  // namespace zeruzi
