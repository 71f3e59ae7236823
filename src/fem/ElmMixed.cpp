/*
 * Explicitly instantiates the mixed element templates, whose definitions come from the templates
 * header, for a fixed list of element classes. Each line also fixes an integer and a name string
 * as template arguments, and no integer or name occurs twice. A new combination needs its own line
 * here to be instantiated.
 */
#include "fem/ElmMixed.h"

#include "fem/ElmMixed.templates.h"

template class ElmConstBasis<ElmB2n1D, 14, "ElmB2gn1bn1D">;
template class ElmConstBasis<ElmB4n2D, 15, "ElmB4gn1bn2D">;
template class ElmConstBasis<ElmB8n3D, 16, "ElmB8gn1bn3D">;
template class ElmConstBasis<ElmB27n3D, 41, "ElmB27gn1bn3D">;
template class ElmConstBasis<ElmT3n2D, 13, "ElmT3gn1bn2D">;
template class ElmConstBasis<ElmT4n3D, 38, "ElmT4gn1bn3D">;
template class ElmConstBasis<ElmT10n3D, 39, "ElmT10gn1bn3D">;
template class ElmVertexBasis<ElmB9n2D, ElmB4n2D, 22, "ElmB9gn4bn2D">;
template class ElmVertexBasis<ElmB27n3D, ElmB8n3D, 40, "ElmB27gn8bn3D">;
template class ElmVertexBasis<ElmT6n2D, ElmT3n2D, 33, "ElmT6gn3bn2D">;
template class ElmVertexBasis<ElmT10n3D, ElmT4n3D, 34, "ElmT10gn4bn3D">;
template class ElmBubbleBasis<ElmT3n2D, 30, "ElmT3gn4bn2D">;
template class ElmBubbleBasis<ElmT4n3D, 37, "ElmT4gn5bn3D">;
template class ElmNonconforming<ElmT3n2D, 35, "ElmT3gn3bn2D">;
template class ElmNonconforming<ElmT4n3D, 36, "ElmT4gn4bn3D">;
