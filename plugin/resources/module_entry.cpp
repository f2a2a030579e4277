// The module file itself. Loading and unloading it do no work of the
// plug-in's: there is deliberately no static constructor here, and the
// Windows module's DllMain only gives back what the C++ runtime took
// (module_runtime_win32.cpp).
// PluginMain lives in the shell and is the only symbol the module exports.
