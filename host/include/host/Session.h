// The session, its persistent workspace and the utilities boss.
#pragma once
#include "host/CPMUnknown.h"
#include "host/PMString.h"
#include "host/UID.h"

#include <map>
#include <memory>
#include <vector>

// Interface IDs of the host.
enum HostInterfaceID : PMIID {
    IID_IUNKNOWN = 0x1,
    IID_IBOSS = 0x2, // answered by a boss itself; host use only
    IID_ISESSION = 0x10,
    IID_IWORKSPACE = 0x11,
    IID_ICOMMAND = 0x12,
    IID_ISUBJECT = 0x13,
    IID_IOBSERVER = 0x14,
    IID_ISTARTUPSHUTDOWN = 0x15,
    IID_IK2SERVICEPROVIDER = 0x16,
    IID_IINITIALIZER = 0x17,
    IID_IACTIONCOMPONENT = 0x18,
    IID_IPANELCONTROLDATA = 0x19,
    IID_IDIALOGCONTROLLER = 0x1A,
    IID_ITREEVIEWHIERARCHYADAPTER = 0x1B,
    IID_ITREEVIEWWIDGETMGR = 0x1C,
    IID_IEVENTHANDLER = 0x1D,
    IID_ITIP = 0x1E,
    IID_IDRAGDROPSOURCE = 0x1F,
    IID_IDRAGDROPTARGET = 0x20,
    IID_IDATAEXCHANGEHANDLER = 0x21,
    IID_IDRAGDROPTARGETFLAVORHELPER = 0x22,
    IID_IRESPONDER = 0x23,
    IID_ICONTROLVIEW = 0x24,
    IID_IPANORAMA = 0x25,
    IID_ISELECTIONSUITE_HOST = 0x26,
    IID_IPMPERSIST = 0x27,
};

// Class IDs of the host's own bosses.
enum HostClassID : ClassID {
    kSessionBoss = 0x100,
    kWorkspaceBoss = 0x101,
    kUtilsBoss = 0x102,
    kStartupShutdownServiceBoss = 0x103,
};

// Implementation IDs of the host's own implementations.
enum HostImplementationID : ImplementationID {
    kCSubjectImpl = 0x200,
    kSessionImpl = 0x201,
    kWorkspaceImpl = 0x202,
    kServiceRegistryImpl = 0x203,
    kInterfaceColorsImpl = 0x204,
};

class IDataBase;

// A database holds bosses by UID. The session has one for its workspace.
class IDataBase {
public:
    virtual ~IDataBase() = default;
    // Creates a boss of the class and answers its UID.
    virtual UID NewUID(ClassID cls) = 0;
    virtual bool16 IsValidUID(UID uid) const = 0;
    virtual ClassID GetClass(UID uid) const = 0;
    // Answers the interface of the boss at uid with a reference added, or null.
    virtual IPMUnknown* Instantiate(UID uid, PMIID iid) = 0;
    virtual PMString GetName() const = 0;
};

template <class T> InterfacePtr<T> Instantiate(const UIDRef& ref, PMIID iid = T::kDefaultIID) {
    if (!ref.GetDataBase())
        return InterfacePtr<T>();
    return InterfacePtr<T>(static_cast<T*>(ref.GetDataBase()->Instantiate(ref.GetUID(), iid)));
}

class IWorkspace : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IWORKSPACE };
};

class ISession : public IPMUnknown {
public:
    enum { kDefaultIID = IID_ISESSION };
    // The workspace with a reference added, or null.
    virtual IWorkspace* QueryWorkspace() const = 0;
    virtual IDataBase* GetWorkspaceDataBase() const = 0;
};

// The session of the running host, or null before start or after quit.
ISession* GetExecutionContextSession();

// The utilities boss's implementation of T.
template <class T> class Utils {
public:
    Utils();
    T* operator->() const { return fFace.get(); }
    T* get() const { return fFace.get(); }
    explicit operator bool() const { return fFace.get() != nullptr; }

private:
    InterfacePtr<T> fFace;
};

namespace host {
IPMUnknown* QueryUtility(PMIID iid);
}

template <class T> Utils<T>::Utils() : fFace(static_cast<T*>(host::QueryUtility(T::kDefaultIID))) {}
