datatype = 'real';

nrows = 2; ncolumns = 3; 
nentries = 6; 

A = spalloc(nrows,ncolumns,nentries);

% Data: 

A(1,1) =         11.5;
A(1,2) =         12.5;
A(1,3) =         13.5;
A(2,1) =         21.5;
A(2,2) =         22.5;
A(2,3) =         23.5;
