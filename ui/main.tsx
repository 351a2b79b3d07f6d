import './shell/kabuk.css';

import { baslat } from './shell/baslangic';

baslat(document.getElementById('root'));
