#include <framework/core/logger.h>

int main(int argc, char** argv)
{
    g_logger.info("Brisquel {}: the engine core is being built; there is no window yet.", BRISQUEL_VERSION);
    return 0;
}
