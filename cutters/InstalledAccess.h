#pragma once
// An access object that a higher layer installs; until it does (and after it installs null) the
// fallback answers, which fails every call.

template <typename Interface, typename Fallback> class InstalledAccess {
public:
    Interface& Get() { return *m_access; }
    void Install(Interface* access) { m_access = access ? access : &m_fallback; }

private:
    Fallback m_fallback;
    Interface* m_access = &m_fallback;
};
