#include <framework/luafunctions/frameworkbindings.h>

// The widget classes with the shader program and particle classes that sit
// among them, in the order scripts expect them: the program, the tests and the
// fuzz targets all register the UI through here.
[[gnu::cold]] void luafunctions::registerUiClasses()
{
    registerUi();
    registerUiLayouts();
    registerUiTextEdit();
    registerUiQrCode();
    registerShaderClasses();
    registerParticleClasses();
    registerUiParticles();
}
