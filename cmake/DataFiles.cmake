# The data files the program cannot run without, in the order start-up tests
# them.  The asset tool's outputs, the install, the browser's data bundle and
# the program (through the generated header shell/data_files.h) all take
# them from here.
set(KELPAR_DATA_FILES KELPAR.OV1 KELPAR.OV2 KELPAR.OV4 KELPAR.OV5 KELPAR.JFT KELPAR.OV7)
