// kernel.cpp -- the kernel's part of the host, kept for the calls that read it
#include "platform/kernel/kernel.h"

static KernelHost kernelHost;

void ConfigureKernel(const KernelHost &host)
{
    kernelHost = host;
    ConfigureDataPath(host.dataDirs);
}

const KernelHost &KernelConfig(void)
{
    return kernelHost;
}
