#pragma once

// Root of the framework-facing classes.
class CObject {
public:
    virtual ~CObject() = default;
};
