// The module file itself. Loading and unloading it do no work of the
// plug-in's: there is deliberately no DllMain and no static constructor here.
// PluginMain lives in the shell and is the only symbol the module exports.
