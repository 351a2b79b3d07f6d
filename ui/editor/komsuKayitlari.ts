// The one place where the rooms the editor leans on plug their own functions in
// (`komsuHizmetleriniKur`). The editor's screen imports this module; a room not listed here still
// answers with its stand-in.

import { yaziTipiBiciminiDenetle, yuklenenYaziTipiniDenetle } from '../fonts-vdp/vdpYaziTipleri';
import { komsuHizmetleriniKur } from './komsuHizmetler';

komsuHizmetleriniKur({ yaziTipiBiciminiDenetle, yuklenenYaziTipiniDenetle });
