#pragma once
// Drives the program's modal forms from a test. Every form that opens is handed to the next
// typed hook in the queue, or else to the general hook; whatever the hook did (returned early
// from a failed assertion, threw, or left the form alone) the form is closed afterwards if it is
// still open, so a failing test ends at once instead of waiting in the form's modal loop.

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <typeinfo>
#include <utility>

#include "toolkit/tform.h"

namespace tolvane::test {

// The readable name of a type ("tolvane::TForm2").
std::string TypeName(const std::type_info& type);

class ModalScript {
public:
    using Drive = std::function<void(TForm&)>;

    // Installs the script as the modal hook; Uninstall removes it and forgets every hook.
    void Install();
    void Uninstall();

    // Queues a hook for one form: `drive(F&)` runs on the next modal form that finds no hook
    // queued before it. A form that is not an F fails the test and is closed undriven.
    template <class F, class D> void OnModal(D&& drive) {
        queue_.push_back({TypeName(typeid(F)),
                          [d = std::function<void(F&)>(std::forward<D>(drive))](TForm& form) {
                              auto* f = dynamic_cast<F*>(&form);
                              if (f)
                                  d(*f);
                              return f != nullptr;
                          }});
    }
    // The hook for every form that finds the queue empty (an empty function: none). Without
    // one, such a form fails the test and is closed.
    void OnAnyModal(Drive drive) { general_ = std::move(drive); }

    // Forms that opened so far, and those of them still open when their hook had returned.
    int Opened() const { return opened_; }
    int LeftOpen() const { return leftOpen_; }
    // Queued hooks no form has come for yet, and the form type the first of them waits for.
    std::size_t Pending() const { return queue_.size(); }
    std::string NextExpected() const { return queue_.empty() ? std::string() : queue_[0].Type; }

private:
    struct Typed {
        std::string Type;
        std::function<bool(TForm&)> Drive; // false: the form was not of that type
    };
    void Run(TForm& form);

    std::deque<Typed> queue_;
    Drive general_;
    int opened_ = 0;
    int leftOpen_ = 0;
};

} // namespace tolvane::test
