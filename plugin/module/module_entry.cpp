// The module file itself. Loading and unloading it do no work of the
// plug-in's: there is deliberately no static constructor here, and the
// Windows module's DllMain only gives back what the C++ runtime took
// (module_runtime_win32.cpp). What does run at load and unload, and why, is
// in docs/architecture.md ("The module file itself").
// PluginMain, the only symbol the module exports, is in plugin/entry/.
