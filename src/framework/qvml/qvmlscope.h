#pragma once

#include <string>

#include "declarations.h"

// Variables visible at one node during the variable pass: its own definitions over the
// scope it received. Chained rather than copied, so deep trees cost no quadratic copies.
class QVMLScope
{
public:
    explicit QVMLScope(const QVMLVariables& outer) : m_outer(&outer) {}
    explicit QVMLScope(const QVMLScope& parent) : m_parent(&parent) {}

    const std::string* find(const std::string& name) const;
    void set(const std::string& name, std::string text) { m_own[name] = std::move(text); }

private:
    const QVMLVariables* m_outer = nullptr;
    const QVMLScope* m_parent = nullptr;
    QVMLVariables m_own;
};
