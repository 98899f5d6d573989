// The fatal-signal handler: the registered clean-ups, then the signal's own default action.
#include "platform/fatal_signals.h"

#include <pthread.h>
#include <atomic>
#include <cstddef>

namespace pc {
namespace {

constexpr int FATAL_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

constexpr std::size_t MAX_CLEANUPS = 8;
std::atomic<SignalCleanup> cleanups[MAX_CLEANUPS];
std::atomic<bool> handlers_installed{false};

sigset_t fatal_signal_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal_number : FATAL_SIGNALS) sigaddset(&set, signal_number);
    return set;
}

void run_cleanups_and_die(int signal_number) {
    for (auto& slot : cleanups)
        if (SignalCleanup cleanup = slot.load()) cleanup();
    // The default action ends the program once this handler returns and the signal is unblocked.
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(signal_number, &default_action, nullptr);
    raise(signal_number);
}

void install_handlers() {
    if (handlers_installed.exchange(true)) return;
    struct sigaction action {};
    action.sa_handler = run_cleanups_and_die;
    action.sa_mask = fatal_signal_set();  // one clean-up at a time, however many signals come
    for (int signal_number : FATAL_SIGNALS) {
        struct sigaction before {};
        sigaction(signal_number, nullptr, &before);
        if (before.sa_handler == SIG_IGN) continue;  // nohup and the like asked for it to be ignored
        sigaction(signal_number, &action, nullptr);
    }
}

}  // namespace

void on_fatal_signal(SignalCleanup cleanup) {
    for (auto& slot : cleanups)
        if (slot.load() == cleanup) return;
    for (auto& slot : cleanups) {
        SignalCleanup empty = nullptr;
        if (slot.compare_exchange_strong(empty, cleanup)) break;
    }
    install_handlers();
}

FatalSignalsHeld::FatalSignalsHeld() {
    const sigset_t set = fatal_signal_set();
    pthread_sigmask(SIG_BLOCK, &set, &saved_);
}

FatalSignalsHeld::~FatalSignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

}  // namespace pc
