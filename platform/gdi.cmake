# Software GDI sources: objects and the surface, the rasteriser, GBK text, fonts and text output.
target_sources(vod_standin PRIVATE gdi_software.cpp gdi_raster.cpp text_gbk.cpp font_freetype.cpp
               text_runs.cpp)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
target_link_libraries(vod_standin PUBLIC PkgConfig::FREETYPE)
# The span loops are a few instructions long, and where they fall depends on the code around
# them; one that straddles a 64-byte boundary runs at half speed on some processors.
set_source_files_properties(gdi_raster.cpp PROPERTIES COMPILE_OPTIONS -falign-loops=32)
