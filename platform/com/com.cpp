// com.cpp -- COM on the program's one thread: start-up, object creation and shut-down
#include "platform/com/com_object.h"
#include "platform/objbase.h"

namespace {

// Successful CoInitialize calls not yet matched by a CoUninitialize.
int initCount = 0;

// The services' makers, as registered.
const int MOST_MAKERS = 4;
ClassMaker *makers[MOST_MAKERS] = {};
int makerCount = 0;

// COM's own answer: a class made by one of the services' makers.
class RegisteredClasses : public InstanceMaker {
public:
    HRESULT CreateInstance(REFCLSID classId, IUnknown *outer, DWORD context, REFIID iid,
                           LPVOID *object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (initCount == 0)
            return CO_E_NOTINITIALIZED;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // Every class here lives in the program itself.
        if (!(context & CLSCTX_INPROC_SERVER))
            return REGDB_E_CLASSNOTREG;
        for (int i = 0; i < makerCount; i++) {
            HRESULT made = makers[i]->MakeObject(classId, iid, object);
            if (made != REGDB_E_CLASSNOTREG)
                return made;
        }
        return REGDB_E_CLASSNOTREG;
    }
};

RegisteredClasses registeredClasses;
InstanceMaker *instanceMaker = &registeredClasses;

} // namespace

void UseInstanceMaker(InstanceMaker *maker)
{
    instanceMaker = maker != nullptr ? maker : &registeredClasses;
}

void RegisterClassMaker(ClassMaker *maker)
{
    for (int i = 0; i < makerCount; i++)
        if (makers[i] == maker)
            return;
    if (makerCount < MOST_MAKERS)
        makers[makerCount++] = maker;
}

HRESULT CoInitialize(LPVOID)
{
    initCount++;
    return initCount == 1 ? S_OK : S_FALSE;
}

HRESULT CoCreateInstance(REFCLSID classId, IUnknown *outer, DWORD context, REFIID iid,
                         LPVOID *object)
{
    return instanceMaker->CreateInstance(classId, outer, context, iid, object);
}

void CoUninitialize(void)
{
    if (initCount > 0)
        initCount--;
}
