# Software GDI sources.
target_sources(vod_standin PRIVATE gdi_software.cpp)
