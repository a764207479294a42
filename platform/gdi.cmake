# Software GDI sources: objects and the surface, the rasteriser, GBK text and fonts.
target_sources(vod_standin PRIVATE gdi_software.cpp gdi_raster.cpp text_gbk.cpp font_freetype.cpp)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
target_link_libraries(vod_standin PUBLIC PkgConfig::FREETYPE)
