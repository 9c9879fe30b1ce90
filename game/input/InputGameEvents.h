#pragma once
// The shared input asset: one instance for the run, referenced by the tap notifier (which
// raises it) and the gameplay manager (which listens).

#include "engine/core/Notification.h"

class ITapReciever;

class InputGameEvents {
public:
    // Invokes OnObjectTapped with the receiver when it has subscribers.
    void ObjectTapped(ITapReciever& reciever)
    {
        if (OnObjectTapped.HasSubscribers()) {
            OnObjectTapped.Raise(&reciever);
        }
    }

    engine::Notification<ITapReciever*> OnObjectTapped;
};
