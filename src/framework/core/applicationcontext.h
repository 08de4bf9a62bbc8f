#pragma once

// What main hands to the application at start; the application owns it.
class ApplicationContext
{
public:
    virtual ~ApplicationContext() = default;
};
