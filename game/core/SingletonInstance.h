#pragma once
// Base of a component of which one instance per scene is wanted; T is the deriving type.
//
// The recorded instance is a checked handle, so once its object is destroyed (by a scene
// reload, for example) it reads as none and the next copy to be created records itself.
// Later copies created while a live instance is recorded destroy their whole object.

#include <string>
#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

// T's unqualified type name ("CoreSystems" for ::CoreSystems).
std::string SingletonTypeName(const std::type_info& type);

template <class T> class SingletonInstance : public engine::Component {
public:
    // The recorded instance; else the first active T in the scene; else a new object named
    // after T carrying a new T (whose creation step records it and runs its Setup at once,
    // unless the scene is in the middle of a batch build).
    static T& Instance()
    {
        if (T* recorded = instance.Get()) {
            return *recorded;
        }
        engine::Scene& scene = engine::ActiveScene();
        if (T* found = scene.template FindObjectOfType<T>()) {
            instance = found;
            return *found;
        }
        engine::GameObject& object = scene.CreateObject(SingletonTypeName(typeid(T)));
        T& created = object.AddComponent<T>();
        instance = &created;
        return created;
    }

protected:
    void Awake() override
    {
        T* self = static_cast<T*>(this);
        if (T* recorded = instance.Get(); recorded && recorded != self) {
            engine::ActiveScene().Destroy(gameObject());
            return;
        }
        instance = self;
        Setup();
    }

    // Runs once, from the creation step of the recorded instance.
    virtual void Setup() { }

private:
    inline static engine::Ref<T> instance;
};
