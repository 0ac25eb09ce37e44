// com_object.h -- the reference count every platform object shares, and the count of those alive
#pragma once

#include "platform/wintypes.h"

// Platform objects made and not yet freed by their last Release, so tests can see each one go.
extern int liveObjectCount;

// A platform object derives from this beside its interface to be counted from birth to free.
struct LiveObject {
    LiveObject() { liveObjectCount++; }
    LiveObject(const LiveObject &) = delete;
    LiveObject &operator=(const LiveObject &) = delete;
    ~LiveObject() { liveObjectCount--; }
};

// An object behind an interface; what it holds is given back in its destructor.
template <typename Interface>
struct ComObject : Interface, LiveObject {
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override
    {
        ULONG left = --refs;
        if (left == 0)
            delete this;
        return left;
    }

    ULONG refs = 1;
};

// Makes objects of the classes a service of the program holds, for CoCreateInstance.
class ClassMaker {
public:
    virtual ~ClassMaker() = default;
    // A new object of the class with the interface; REGDB_E_CLASSNOTREG for a class it does not
    // make, E_NOINTERFACE for an interface the class does not have.
    virtual HRESULT MakeObject(REFCLSID classId, REFIID iid, LPVOID *object) = 0;
};
// Adds a service's maker, once, at start-up (the services above COM register theirs, so that
// COM itself knows none of them). Makers are asked in the order they came.
void RegisterClassMaker(ClassMaker *maker);

// Answers CoCreateInstance whole, with its arguments and results: COM's own asks the
// registered makers.
class InstanceMaker {
public:
    virtual ~InstanceMaker() = default;
    virtual HRESULT CreateInstance(REFCLSID classId, IUnknown *outer, DWORD context, REFIID iid,
                                   LPVOID *object) = 0;
};
// Puts maker in the place of COM's own (a test hands out fakes); null puts COM's own back. The
// maker is the caller's and must outlive its use.
void UseInstanceMaker(InstanceMaker *maker);
