#pragma once

// The mix-in of objects that must follow a newly loaded skin: made, it joins the skin builder's
// list of dependents (making the builder when needed); destroyed, it leaves it. After every skin
// reload each dependent's skinChanged is called.
class ISkinDependent {
public:
    ISkinDependent();
    ISkinDependent(const ISkinDependent&) = delete;
    ISkinDependent& operator=(const ISkinDependent&) = delete;
    virtual ~ISkinDependent();

    virtual void skinChanged() = 0;

protected:
    // For copies that must not follow skin changes: nothing is registered.
    struct Unregistered {};
    explicit ISkinDependent(Unregistered) : registered(false) {}

private:
    bool registered = true;
};
