/*
 * Installs and removes a page's database observers. A choice counter, raised by every stop, is
 * captured by each observer's callback, so a delivery from a replaced choice meets a newer counter
 * and is dropped.
 */
#include "statistics/pages/SelectionListeners.h"

using platform::cloud::DataSnapshot;

// Any observers of the choice before are stopped first. The counter is read after that stop, so
// every observer added in this call shares the new value.
void SelectionListeners::replace(const QList<Listener> &listeners)
{
    stop();
    const quint64 choice = choice_;
    for (const auto &[ref, callback] : listeners) {
        if (!ref.isValid())
            continue;
        const platform::cloud::ObserverHandle handle
            = ref.observe(owner_, [this, choice, callback = callback](const DataSnapshot &snapshot) {
                  if (choice == choice_)
                      callback(snapshot);
              });
        active_.append({ ref, handle });
    }
}

void SelectionListeners::stop()
{
    ++choice_;
    for (const auto &[ref, handle] : active_)
        ref.removeObserver(handle);
    active_.clear();
}
