#include "tests/support/modal_script.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>

namespace tolvane::test {

std::string TypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

void ModalScript::Install() {
    SetModalHook([this](TForm& form) { Run(form); });
}

void ModalScript::Uninstall() {
    SetModalHook({});
    queue_.clear();
    general_ = {};
}

namespace {

// Runs one hook; a failure that escapes it fails the test instead of ending the modal loop.
void RunHook(const std::string& form, const std::function<void()>& hook) {
    try {
        hook();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "the hook for " << form << " threw: " << e.what();
    } catch (...) {
        ADD_FAILURE() << "the hook for " << form << " threw something that is no std::exception";
    }
}

} // namespace

void ModalScript::Run(TForm& form) {
    ++opened_;
    const std::string type = TypeName(typeid(form));
    QPointer<TForm> alive(&form);
    if (!queue_.empty()) {
        // Taken off the queue before it runs: a form the hook opens gets the next one.
        const Typed next = std::move(queue_.front());
        queue_.pop_front();
        RunHook(type, [&] {
            if (!next.Drive(form))
                ADD_FAILURE() << "a " << type << " opened where the test waited for a "
                              << next.Type;
        });
    } else if (general_) {
        const Drive general = general_; // the hook may replace itself
        RunHook(type, [&] { general(form); });
    } else {
        ADD_FAILURE() << "a " << type << " opened with no modal hook for it";
    }
    if (alive && alive->isVisible()) {
        ++leftOpen_;
        alive->reject();
    }
}

} // namespace tolvane::test
